#pragma once
// The payment types (`ttipopagamento`): the choice lists a row's columns take, the save
// with its checks and branch queue in one transaction, the in-use check and delete, the
// lists of accounts and bank agreements a type may name, and the type's latest receipt
// lines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sales/UsoCadastro.h"

namespace db {
class Connection;
class Result;
}  // namespace db

namespace vendas {

// The texts the choice columns store, in display order.
const std::vector<std::string>& JanelasTipoPagamento();
// The payment screen's right to receive through a type of window `janela` ("CONTAS"),
// by the catalogue's name ("Funcao Recebe Contas"; "TEF" stays as it is).
std::string FuncaoRecebe(const std::string& janela);
const std::vector<std::string>& MeiosPgtFiscal();
const std::vector<std::string>& Adquirentes();
const std::vector<std::string>& TefProvedores();
const std::vector<std::string>& TefOperacoes();
const std::vector<std::string>& TefModalidades();
const std::vector<std::string>& TefQtdParcelas();
// The NF-e/NFC-e payment code of a fiscal means text ("01" for "DINHEIRO"); "99" for a
// text outside the list.
std::string CodigoMeioPgtFiscal(const std::string& meio);
bool MeioDeCartao(const std::string& meio);

// A payment type as the edit page holds it: texts as typed or chosen, empty for none.
struct CadastroTipoPagamento {
  std::string nome, janela, meioPgtFiscal, adquirente, serialPos;
  std::int64_t convenio = 0, contaCredito = 0, contaDebito = 0;  // 0: none
  std::string qtdImprimeCupom, taxaCusto, diasPV, diasDV;         // as typed
  std::string pedeDetalha, pedeBandeira;
  std::string tefProvedor, tefOperacao, tefModalidade, tefQtdParcelas;
  bool ativo = true;
};

extern const char* const kTipoPagamentoEmUso;

bool NomeTipoPagamentoExiste(db::Connection& c, const std::string& nome);
// Inserts (`controle` 0) or alters the type. The checks of the save in their order (empty
// name, a name taken on insert, no window, no fiscal means, no "Altera Data"; then the fee
// a number of at most two decimals from 0 to 99999999,99, the days whole numbers of up to
// three digits, the copies one digit 1 to 9), then under the table's save lock and in one
// transaction the row and the branch queue. An acquirer is kept only for a card means.
// Answers the key, or nothing with `recusa` set; `tarefas` are the workers to start after
// the commit. A statement failure throws.
std::optional<std::int64_t> GravaTipoPagamento(db::Connection& c, const CadastroTipoPagamento& t, std::int64_t controle,
                                               std::optional<RecusaCadastro>& recusa, std::vector<std::string>& tarefas);
// A receipt line or a purchase names the type.
bool TipoPagamentoEmUso(db::Connection& c, std::int64_t controle);
// In one transaction: refused with kTipoPagamentoEmUso (acesso::RegistroEmUso) when the type
// is in use, else deleted and queued for the branches. Answers the workers to start.
std::vector<std::string> ExcluiTipoPagamento(db::Connection& c, std::int64_t controle);

// Active accounts of `tipo` ('C' or 'D') by name: Controle, Nome.
db::Result ContasDoTipo(db::Connection& c, const char* tipo);
// Active bank agreements by agreement: Controle, Nome (bank, account and agreement); none
// when the database has no agreements table.
db::Result ConveniosAtivos(db::Connection& c);
// The 50 latest receipt lines of the type: Origem ("VENDA"), Cliente, Documento, Numero,
// Data (of the sale), Valor, TaxaTipoVenda, VlrTaxaTipoVenda, Parcela.
db::Result UsoTipoPagamento(db::Connection& c, std::int64_t controle);

}  // namespace vendas
