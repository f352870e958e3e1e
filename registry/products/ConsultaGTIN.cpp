#include "registry/products/ConsultaGTIN.h"

#include <cstdio>
#include <sstream>

#include "fiscal/dfe/RUDaDFeServicos.h"
#include "fiscal/lookups/RUDaGTIN.h"
#include "platform/os/paths.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace produtos {
namespace {

std::string Iso(const rtl::DateTime& d) {
  if (d.date.year == 0) return "";
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.date.year, d.date.month, d.date.day, d.time.hour,
                d.time.minute, d.time.second);
  return buf;
}

}  // namespace

OpcoesGTIN& OpcoesConsultaGTIN() {
  static OpcoesGTIN o;
  return o;
}

std::function<void(const std::string&, const std::string&, bool)>& AvisoBandeja() {
  static std::function<void(const std::string&, const std::string&, bool)> f;
  return f;
}

std::optional<RespostaGTIN> ConsultaGTIN(const std::string& gtin, const OpcoesGTIN& o) {
  if (gtin.size() < 8 || gtin.size() > 14 || gtin.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  fiscal::TRUDaGTIN g;
  try {
    auto& c = g.Configuracoes();
    c.Geral().setSSLLib(fiscal::libOpenSSL);
    c.Geral().Salvar = false;
    c.WebServices().Ambiente = fiscal::taProducao;
    c.WebServices().setTimeOut(static_cast<int>(o.tempoMs));
    const auto schemas = o.pastaSchemas.empty() ? os::workFolder() / "GTIN" / "Schemas" : o.pastaSchemas;
    c.Arquivos().setPathSchemas(schemas.string() + "/");
    if (!o.endereco.empty()) {
      // The address named here comes first; every state still redirects to these sections.
      std::vector<std::string> params = {"[GTIN_SVRS_P]", "GTINConsulta_1.00=" + o.endereco, "[GTIN_SVRS_H]",
                                         "GTINConsulta_1.00=" + o.endereco};
      std::istringstream tabela(fiscal::RecursoServicos("RUDaGTINServicos"));
      for (std::string l; std::getline(tabela, l);) params.push_back(l);
      c.WebServices().Params = params;
    }
    g.SSL().ArquivoCAs = o.arquivoCAs.string();
    // The company's certificate is read from the database and an A3 one asks for its PIN:
    // on the caller's thread.
    if (o.configuraCertificado) {
      o.configuraCertificado(g);
    } else if (!o.certificado.empty()) {
      c.Certificados().setArquivoPFX(o.certificado.string());
      c.Certificados().setSenha(o.senhaCertificado);
    }
  } catch (const std::exception&) {
    return std::nullopt;
  }
  try {
    // Only the call to the registry runs on a worker thread; the screen repaints meanwhile.
    auto espera = ui::openWait("Consultando GTIN aguarde...");
    ui::EmSegundoPlano([&g, &gtin] { g.Consultar(gtin); });
  } catch (const std::exception&) {
    return std::nullopt;
  }
  const fiscal::TGTINConsulta& r = g.WebServices().Consulta;
  if (r.cStat == 0) return std::nullopt;  // not a GTIN answer
  return RespostaGTIN{std::to_string(r.cStat), r.xMotivo, r.xProd, r.NCM == "00000000" ? "" : r.NCM, r.CEST,
                      r.tpGTIN ? std::to_string(r.tpGTIN) : "", Iso(r.dhResp)};
}

}  // namespace produtos
