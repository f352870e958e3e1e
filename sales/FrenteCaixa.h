#pragma once
// What the counter sale adds to the document core (no screen here): the quantity typed
// before a code ("5*"), the receipt tape shown beside the items, the end-of-sale document
// a setting fixes, and the checks that keep a sale from being altered or deleted.
//
//   vendas::PrefixoQuantidade("5")    -> 5        ("0", "1000", "x" -> nothing)
//   auto tape = vendas::CupomTela(empresa, cab, itens, fornecedores);
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"
#include "sales/CupomVenda.h"
#include "sales/Documento.h"

namespace db {
class Connection;
}

namespace vendas {

// The rights of TF_FrenteCaixa a sale reads as it starts, beside the document fields'
// (DireitosCampos.h): starting a sale, or altering a stored one, and its payment.
inline constexpr const char* kFuncaoIniciaVenda = "Botao Inserir";
inline constexpr const char* kFuncaoAlteraVenda = "Botao Alterar";
inline constexpr const char* kFuncaoPagamentoVenda = "Botao Pagamento";
inline constexpr const char* kFuncoesInicioVenda[] = {kFuncaoIniciaVenda, kFuncaoAlteraVenda, kFuncaoPagamentoVenda};

// The text typed before "*" taken as the quantity of the next code: a number above 0 and
// at most 999; nothing otherwise ("Quantidade inválida.").
std::optional<rtl::Decimal> PrefixoQuantidade(const std::string& texto);

// A line's quantity as the counter takes it: above 0, at most 99.999,999 (five whole
// digits, as the quantity field holds them) and no finer than the thousandth the item
// rows store. Beyond it (a bar code read into the quantity, say) the box below.
bool QuantidadeNoLimite(const rtl::Decimal& q);
inline constexpr const char* kQuantidadeForaDoLimite =
    "Quantidade inválida. Informe uma quantidade maior que 0 e até 99.999,999, com até três casas decimais.";

// The header line of the tape.
struct CabecalhoTela {
  std::string documento, numero;
  rtl::Date data;
  rtl::Time hora;
};
// The receipt tape of the sale being rung up: the company lines, the document line, the
// heading and two lines per item (position and description; code | supplier code, unit
// price x quantity = total). `fornecedores` holds the supplier code of each product, kept
// when the product was read, so the tape reads nothing.
std::vector<std::string> CupomTela(const EmpresaVenda& empresa, const CabecalhoTela& cab,
                                   const std::vector<ItemDocumento>& itens,
                                   const std::map<std::int64_t, std::string>& fornecedores);

// The end-of-sale documents of the choice panel.
enum class DocumentoFinal { Cupom, Nenhum, CFe, NFCe, NFSe, NFe };
// The document FrenteCaixaImprimeCupomSemPerguntar fixes ("F8", "ESC", "1", "3", "7", "9");
// nothing for another value: the panel asks.
std::optional<DocumentoFinal> DocumentoAutomatico(const std::string& configuracao);

// The box of a fiscal document this build does not issue yet.
std::string TextoDocumentoIndisponivel(DocumentoFinal d);

// The counter sale's refusals before a sale is altered (`alterar`) or deleted, in order:
// the core's (another seller's sale, a lock held elsewhere, an issued fiscal document, an
// approved card payment) and a service invoice still being processed
// ("Esta venda esta aguardando o processamento da NFS-e.", after which the screen runs
// the sale's NFS-e step). The box's text, or nothing.
struct RecusaFrente {
  std::string texto;
  bool nfsePendente = false;
};
std::optional<RecusaFrente> RecusaFrenteCaixa(db::Connection& c, const std::string& documento,
                                              const std::string& numero, bool alterar, std::int64_t usuario,
                                              bool acessoCompleto);

}  // namespace vendas
