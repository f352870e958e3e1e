#include "sales/fiscal/ArquivoFiscal.h"

#include <cctype>
#include <sstream>

#include "platform/db/db.h"

namespace vendas::fiscal {

std::optional<ArquivoFiscal> ArquivoFiscalVenda(db::Connection& c, const std::string& documento,
                                                const std::string& numero, const std::string& tipo) {
  auto r = c.query(
      "SELECT NumFiscal, ArquivoFiscal FROM tarquivofiscal WHERE DocOrigem = :pD AND NumOrigem = :pN AND "
      "DocFiscal = :pT ORDER BY Controle DESC LIMIT 1",
      {{"pD", documento}, {"pN", numero}, {"pT", tipo}});
  if (r.empty()) return std::nullopt;
  return ArquivoFiscal{r[0]["NumFiscal"].asString(), r[0]["ArquivoFiscal"].asString()};
}

std::string ChaveDoXml(const std::string& xml) {
  for (const char* marca : {"Id=\"NFe", "Id=\"CFe"}) {
    const auto p = xml.find(marca);
    if (p == std::string::npos) continue;
    const std::string chave = xml.substr(p + 7, 44);
    bool digitos = chave.size() == 44;
    for (char ch : chave) digitos = digitos && std::isdigit(static_cast<unsigned char>(ch));
    if (digitos) return chave;
  }
  return {};
}

// Words of NumFiscal, so "NFC-E" is not taken for "NF-E" inside it.
static bool contemPalavra(const std::string& texto, const std::string& palavra) {
  std::istringstream in(texto);
  for (std::string w; in >> w;)
    if (w == palavra) return true;
  return false;
}

bool TemDocumento(const std::string& docFiscal, const std::string& numFiscal, const std::string& tipo) {
  return docFiscal == tipo || (docFiscal == "MIXTO" && contemPalavra(numFiscal, tipo));
}

ColunasFiscais ColunasAposDocumento(const std::string& docFiscal, const std::string& numFiscalAtual,
                                    const std::string& tipo, const std::string& numFiscal) {
  if (docFiscal.empty()) return {tipo, numFiscal};
  if (docFiscal == "MIXTO") return {"MIXTO", numFiscalAtual + " " + tipo};
  return {"MIXTO", docFiscal + " " + tipo};
}

}  // namespace vendas::fiscal
