#include "registry/products/ConsultaGTIN.h"

#include <cstring>

#include "platform/net/http.h"

namespace produtos {
namespace {

std::string desescapa(std::string s) {
  const std::pair<const char*, const char*> ents[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
  for (const auto& [e, c] : ents)
    for (std::size_t p = s.find(e); p != std::string::npos; p = s.find(e, p + 1)) s.replace(p, std::strlen(e), c);
  return s;
}

// The text of the first element named `nome` (any namespace prefix), or nothing.
std::optional<std::string> elemento(const std::string& xml, const std::string& nome) {
  std::size_t p = 0;
  while ((p = xml.find('<', p)) != std::string::npos) {
    std::size_t fimNome = xml.find_first_of(" >/", p + 1);
    if (fimNome == std::string::npos) return std::nullopt;
    std::string tag = xml.substr(p + 1, fimNome - p - 1);
    if (const auto dp = tag.find(':'); dp != std::string::npos) tag = tag.substr(dp + 1);
    const std::size_t fecha = xml.find('>', p);
    if (fecha == std::string::npos) return std::nullopt;
    if (tag == nome) {
      if (xml[fecha - 1] == '/') return std::string();
      const std::size_t fim = xml.find('<', fecha + 1);
      if (fim == std::string::npos) return std::nullopt;
      return desescapa(xml.substr(fecha + 1, fim - fecha - 1));
    }
    p = fecha;
  }
  return std::nullopt;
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
  net::HttpRequest req;
  req.method = "POST";
  req.url = o.endereco;
  req.headers = {{"Content-Type", "application/soap+xml; charset=utf-8"}};
  req.clientCertificate = o.certificado;
  req.clientCertificatePassword = o.senhaCertificado;
  req.body =
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
      "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
      "<ccgConsGTIN xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin\"><nfeDadosMsg>"
      "<consGTIN versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><GTIN>" +
      gtin +
      "</GTIN></consGTIN></nfeDadosMsg></ccgConsGTIN></soap12:Body></soap12:Envelope>";
  net::HttpResponse resp;
  try {
    net::TransferOptions t;
    t.connectTimeoutMs = o.tempoMs;
    t.timeoutMs = o.tempoMs;
    resp = net::httpRequest(req, t);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  if (!resp.ok()) return std::nullopt;
  const auto cStat = elemento(resp.body, "cStat");
  if (!cStat) return std::nullopt;
  RespostaGTIN r;
  r.cStat = *cStat;
  r.xMotivo = elemento(resp.body, "xMotivo").value_or("");
  r.xProd = elemento(resp.body, "xProd").value_or("");
  r.NCM = elemento(resp.body, "NCM").value_or("");
  r.CEST = elemento(resp.body, "CEST").value_or("");
  r.tpGTIN = elemento(resp.body, "tpGTIN").value_or("");
  r.dhResp = elemento(resp.body, "dhResp").value_or("");
  return r;
}

}  // namespace produtos
