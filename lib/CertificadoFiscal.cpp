#include "lib/CertificadoFiscal.h"

#include <stdexcept>

#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/secrets/secrets.h"

namespace lib {
namespace {

std::string Segredo(const std::string& armazenado) {
  if (!secrets::isSealed(armazenado)) return armazenado;
  return secrets::open(armazenado).value_or("");
}

}  // namespace

void ConfiguraCertificadoFiscal(db::Connection& c, fiscal::TRUDaDFe& componente,
                                const std::function<std::optional<std::string>()>& pedePIN) {
  const char* nenhum = "Indique o Certificado Digital na tela Dados de sua Empresa.";
  const auto r = c.query("SELECT Modelo, Senha, Arquivo, NumeroSerie FROM tcertificadodigital LIMIT 1");
  if (r.empty()) throw std::runtime_error(nenhum);
  const std::string modelo = r[0]["Modelo"].asString();
  auto& cert = componente.Configuracoes().Certificados();
  if (modelo == "A1" && !r[0]["Arquivo"].isNull()) {
    cert.setDadosPFX(Segredo(r[0]["Arquivo"].asString()));
    cert.setSenha(Segredo(r[0]["Senha"].asString()));
  } else if (modelo == "A3" && !r[0]["NumeroSerie"].asString().empty()) {
    const auto pin = pedePIN ? pedePIN() : std::nullopt;
    if (!pin) throw std::runtime_error("Informe o PIN do certificado digital A3.");
    cert.setNumeroSerie(r[0]["NumeroSerie"].asString());
    cert.setSenha(*pin);
  } else {
    throw std::runtime_error(nenhum);
  }
  // The stored expiry is the one of the A1 certificate in use: a renewed certificate's
  // date replaces the old one's, which the expiry notices read.
  // A certificate that cannot be read here (no cryptographic library chosen yet, a wrong
  // password) leaves the date as it is: the signature that follows says what is wrong.
  if (modelo == "A1") {
    rtl::Date vence;
    try {
      vence = componente.SSL().CertDataVenc().date;
    } catch (const std::exception&) {
      return;
    }
    c.execute("UPDATE tcertificadodigital SET DataValidade = :pD WHERE NOT (DataValidade <=> :pD) LIMIT 1",
              {{"pD", vence}});
  }
}

}  // namespace lib
