#pragma once
// The log of hand changes to the time clock (tpontohistorico): every insert, correction
// or deletion of a mark and every edit, reclassification, correction or certificate of a
// closed day keeps who made it, when, why, and the values before and after. The write
// takes part in the caller's transaction.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"

namespace ponto {

// Who and why, as the screens hand them over. The reason is required.
struct Autoria {
  std::int64_t usuario = 0;  // tusuario.Controle of the logged-in user
  rtl::DateTime quando;
  std::string motivo;
};

// The reason of a change by hand, refused when blank: "Informe o motivo da alteração."
class MotivoObrigatorio : public std::runtime_error {
 public:
  MotivoObrigatorio() : std::runtime_error("Informe o motivo da alteração.") {}
};
void ExigeMotivo(const Autoria& a);

using Valores = std::vector<std::pair<std::string, std::string>>;
// "Col=valor;Col=valor" (NULL written as an empty value).
std::string TextoValores(const Valores& v);
// The named columns of a row as Valores.
Valores ValoresDaLinha(const db::Row& r, const std::vector<std::string>& colunas);

struct EntradaHistorico {
  std::string tabela;
  std::int64_t registro = 0;
  std::int64_t funcionario = 0;
  rtl::Date dia;
  std::string acao;
  Valores anterior, novo;
};
void RegistraHistorico(db::Connection& c, const EntradaHistorico& e, const Autoria& a);

}  // namespace ponto
