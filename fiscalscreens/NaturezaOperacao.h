#pragma once
// The natures of operation (tnaturezaoperacao): the checks of a save in their order, the
// save itself (key typed or drawn from the range, the one default kept in the same
// transaction, the change queued for the branches) and the delete, refused for the
// default and for a nature that notes or sales still name.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/db/db.h"

namespace configfiscal {

struct Natureza {
  std::string controle;  // as typed on insert, empty for the range or the database
  std::string nome, finalidade, tipo;
  bool padrao = false, ativo = true;
  // "S", "N" or empty (no choice).
  std::string movEstoque, geraCredito, geraGarantia, geraVale, calcCustoMedio;
  std::string cfop, cfop1, cst, grupo;
};

struct RecusaNatureza {
  std::string campo;     // the control to focus ("EditNaturezaOperacao")
  std::string mensagem;  // empty when the refusal was already shown (the range's)
};

inline constexpr int kMaximoGrupoPermitido = 50;

// The CST wording of the company: "CST" in the normal regime ("03"), "CSOSN" otherwise.
std::string RotuloCST(db::Connection& c);

// The save's field checks, in order (no database look-ups): name, purpose, direction, stock,
// credit, average cost, CFOPs of four digits, CST of two or CSOSN of three digits, groups
// of digits and commas within 50 characters.
std::optional<RecusaNatureza> ChecaNatureza(const Natureza& n, const std::string& rotuloCST);

// Inserts (`controle` 0) or alters the nature in one transaction: the key and name checks
// again under the save lock, the row, the default cleared on every other row when this
// one is the default, and the change queued for the branches. The key, or nothing with
// `recusa` set. Throws on a database failure (nothing written).
std::optional<std::int64_t> GravaNatureza(db::Connection& c, const Natureza& n, std::int64_t controle,
                                          std::optional<RecusaNatureza>& recusa, std::vector<std::string>& tarefas);

inline constexpr const char* kNaturezaPadrao =
    "Voçe não pode excluir a unica Natureza de Operação padrão para emissão de NF-e na Venda.";
inline constexpr const char* kNaturezaEmUso =
    "Esta Natureza de Operação já foi usada em notas complementares ou vendas e não pode ser excluida; para que ela "
    "não seja mais oferecida, desmarque Ativo e salve.";
// Why the nature cannot be deleted (the default, or named by notes or sales); empty when it can.
std::string NaturezaNaoExcluivel(db::Connection& c, std::int64_t controle);
// Deletes the nature in one transaction, refusing (acesso::RegistroEmUso) a nature that
// notes or sales name at that moment, and queues the deletion. The workers to start.
std::vector<std::string> ExcluiNatureza(db::Connection& c, std::int64_t controle);

// The 50 latest notes and the 50 latest sales issued under the nature, notes first:
// Origem, Vendedor, Nome, Data, Documento, Numero, Total, DocFiscal, NumFiscal, Placa,
// Veiculo, Km.
db::Result HistoricoNatureza(db::Connection& c, std::int64_t controle);

}  // namespace configfiscal
