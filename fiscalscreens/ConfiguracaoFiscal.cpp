/*
 * Moves the fiscal configuration between five database tables and per-column text maps, and
 * prepares its values for display. The column lists at the top drive both directions:
 * LeConfiguracao selects exactly those columns, and GravaConfiguracao builds its updates from
 * them. A save needs the configuration as it was loaded besides the edited one, because the
 * counters are compared between the two. Secrets are opened while reading and sealed while
 * writing, so the maps hold them in clear. The remaining functions touch no database: they write
 * the logo file, supply the combo lists and presets, and check or format single fields.
 */
#include "fiscalscreens/ConfiguracaoFiscal.h"

#include <algorithm>
#include <fstream>

#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/secrets/secrets.h"

namespace configfiscal {

namespace {

// These names are joined straight into the SQL text and also serve as the keys of the Valores
// maps, so each must be a real column of its table. A column added here is read and saved at once;
// if the edited map then lacks it, the save writes NULL.
const std::vector<std::string> kNFSe{"CNAE", "Codigo", "Aliquota", "AliquotaDiv100", "Pasta",
                                     "CodigoTributacaoMunicipio", "NumLote", "ObrigCertDig", "Ambiente",
                                     "RegimeEspTributacao", "TipoTributacao", "Serie", "SSLLib", "SSLCryptLib",
                                     "SSLHttpLib", "SSLXmlSignLib", "SSLType", "NumRPS", "Envio",
                                     "ConsultaLoteAposEnvio", "ConsultaLoteAposEnvioTempo", "Impressao",
                                     "DetalharServico", "ConsultaCancelamento", "ConsultaEnvio", "WebUser", "WebSenha",
                                     "IssRetido", "SN", "IssCalculo", "IssInfMestre", "IssInfDetalhe", "Componente"};
const std::vector<std::string> kNFe{"Ambiente", "Numero", "Emissao", "SSLLib", "SSLCryptLib", "SSLHttpLib",
                                    "SSLXmlSignLib", "SSLType"};
const std::vector<std::string> kNFCe{"Ambiente", "Numero", "IdCSC", "CSC", "Emissao"};
const std::vector<std::string> kMDFe{"Ambiente", "Numero", "Emissao"};
const std::vector<std::string> kContador{"CpfCnpj", "Email", "Email2"};

// The last numbers the issuing moves forward.
bool contador(const std::string& coluna) { return coluna == "Numero" || coluna == "NumLote" || coluna == "NumRPS"; }
// The same number, the zeros the fields pad it with aside.
bool mesmoNumero(const std::optional<std::string>& a, const std::optional<std::string>& b) {
  // "000000123" and "123" both become "123", and "000" becomes "0". NULL and empty both become
  // nothing, so they count as equal to each other but differ from a zero.
  auto semZeros = [](const std::optional<std::string>& v) -> std::optional<std::string> {
    if (!v || v->empty()) return std::nullopt;
    const auto i = v->find_first_not_of('0');
    return i == std::string::npos ? std::string("0") : v->substr(i);
  };
  return semZeros(a) == semZeros(b);
}
// The secrets of the rows.
bool selado(const std::string& coluna) { return coluna == "WebSenha" || coluna == "CSC"; }

std::string lista(const std::vector<std::string>& colunas) {
  std::string s;
  for (const auto& k : colunas) s += (s.empty() ? "" : ", ") + k;
  return s;
}

// Text that is not sealed passes through as it is. A sealed value that cannot be opened throws, so
// the sealed text never reaches the screen as if it were the password.
std::string abre(const std::string& valor) {
  if (!secrets::isSealed(valor)) return valor;
  const auto aberto = secrets::open(valor);
  if (!aberto) throw secrets::MissingKey();
  return *aberto;
}

// With `exige` a missing row throws; without it the map comes back empty, which valor() reads the
// same way as a row of NULLs.
Valores leLinha(db::Connection& c, const std::string& tabela, const std::vector<std::string>& colunas,
                std::int64_t controle, bool exige) {
  // Table and column names cannot be bound as parameters, so they are concatenated from the
  // constants of this file; only the row number is bound.
  const auto r = c.query("SELECT " + lista(colunas) + " FROM " + tabela + " WHERE Controle = :pC", {{"pC", controle}});
  if (r.empty()) {
    if (exige) throw ConfiguracaoAusente();
    return {};
  }
  Valores v;
  for (const auto& k : colunas) {
    if (r[0][k].isNull()) {
      v[k] = std::nullopt;
    } else {
      v[k] = selado(k) ? abre(r[0][k].asString()) : r[0][k].asString();
    }
  }
  return v;
}

// A column absent from the map and one holding NULL give the same answer: nothing.
std::optional<std::string> valor(const Valores& v, const std::string& k) {
  const auto i = v.find(k);
  return i == v.end() ? std::nullopt : i->second;
}

// The row updated with the columns of `nova`, each counter only when it differs from
// what `lida` showed; a secret sealed when it is not empty.
void gravaLinha(db::Connection& c, const std::string& tabela, const std::vector<std::string>& colunas,
                std::int64_t controle, const Valores& nova, const Valores& lida,
                const std::optional<std::optional<std::string>>& blob = std::nullopt) {
  std::string sets;
  db::Params p{{"pControle", controle}};
  int n = 0;
  for (const auto& k : colunas) {
    const auto v = valor(nova, k);
    // Compares what the user saw with what the user leaves, not with the row as it is now. If 120
    // was loaded, issuing has since moved the row to 125 and the field still says "000000120", the
    // column is left out of the UPDATE and 125 stays.
    if (contador(k) && mesmoNumero(v, valor(lida, k))) continue;
    // Numbered only for the columns really written, giving p0, p1 and so on, which cannot clash
    // with pControle or pLogo.
    const std::string nome = "p" + std::to_string(n++);
    sets += (sets.empty() ? "" : ", ") + k + " = :" + nome;
    if (!v) {
      p.set(nome, nullptr);
    } else if (selado(k) && !v->empty()) {
      p.set(nome, secrets::seal(*v));
    } else {
      p.set(nome, *v);
    }
  }
  // Two levels of optional: the outer one empty means the table has no logo to write, the inner
  // one empty means the logo is set to NULL.
  if (blob) {
    sets += std::string(sets.empty() ? "" : ", ") + "Logotipo = :pLogo";
    if (*blob)
      p.set("pLogo", **blob);
    else
      p.set("pLogo", nullptr);
  }
  // An UPDATE with an empty SET list is not valid SQL.
  if (sets.empty()) return;
  c.execute("UPDATE " + tabela + " SET " + sets + " WHERE Controle = :pControle", p);
}

}  // namespace

const std::vector<std::string>& ColunasNFSe() { return kNFSe; }
const std::vector<std::string>& ColunasNFe() { return kNFe; }
const std::vector<std::string>& ColunasNFCe() { return kNFCe; }
const std::vector<std::string>& ColunasMDFe() { return kMDFe; }
const std::vector<std::string>& ColunasContador() { return kContador; }

Configuracao LeConfiguracao(db::Connection& c, std::int64_t controle) {
  Configuracao k;
  k.controle = controle;
  k.nfse = leLinha(c, "tnfse", kNFSe, controle, true);
  // The image is not in kNFSe, so it is read apart and stays out of the text maps.
  const auto logo = c.query("SELECT Logotipo FROM tnfse WHERE Controle = :pC", {{"pC", controle}});
  if (!logo.empty() && !logo[0]["Logotipo"].isNull()) k.logotipo = logo[0]["Logotipo"].asString();
  k.nfe = leLinha(c, "tnfe", kNFe, 1, false);
  k.nfce = leLinha(c, "tnfce", kNFCe, 1, false);
  k.mdfe = leLinha(c, "tmdfe", kMDFe, 1, false);
  k.contador = leLinha(c, "tcontador", kContador, 1, false);
  return k;
}

void GravaConfiguracao(db::Connection& c, const Configuracao& nova, const Configuracao& lida) {
  db::Transaction t(c);
  // Checked under the lock before any write, since an UPDATE of a row that is gone would simply
  // change nothing and the save would look done.
  if (c.query("SELECT Controle FROM tnfse WHERE Controle = :pC FOR UPDATE", {{"pC", nova.controle}}).empty())
    throw ConfiguracaoAusente();
  // The single rows are locked before the first update and in a fixed order, so two saves running
  // together wait for one another instead of each holding a row the other needs.
  for (const char* tabela : {"tnfe", "tnfce", "tmdfe", "tcontador"})
    c.query(std::string("SELECT Controle FROM ") + tabela + " WHERE Controle = 1 FOR UPDATE");
  // Passing the optional logo here fills the outer optional even when there is no image, so
  // removing the logo on the screen does store NULL. The other four calls omit the argument and
  // leave Logotipo out of the statement.
  gravaLinha(c, "tnfse", kNFSe, nova.controle, nova.nfse, lida.nfse, nova.logotipo);
  gravaLinha(c, "tnfe", kNFe, 1, nova.nfe, lida.nfe);
  gravaLinha(c, "tcontador", kContador, 1, nova.contador, lida.contador);
  gravaLinha(c, "tnfce", kNFCe, 1, nova.nfce, lida.nfce);
  gravaLinha(c, "tmdfe", kMDFe, 1, nova.mdfe, lida.mdfe);
  t.commit();
}

bool LogotipoAceito(std::size_t bytes) { return bytes <= kMaximoLogotipo; }

void GravaArquivoLogotipo(const std::filesystem::path& pasta, const std::optional<std::string>& logotipo) {
  const auto arquivo = pasta / "NFS-e" / "logoprefeitura.jpg";
  std::error_code ec;
  // The old image goes first, so with no logo nothing is left to print and a failed write cannot
  // leave the previous one in use. A file that was not there is no error.
  std::filesystem::remove(arquivo, ec);
  if (!logotipo) return;
  std::filesystem::create_directories(arquivo.parent_path(), ec);
  // Written under a temporary name and renamed once complete, so a reader never finds half an
  // image under the final name. The inner block closes the stream before the rename.
  const auto temp = arquivo.string() + ".tmp";
  {
    std::ofstream f(temp, std::ios::binary | std::ios::trunc);
    f.write(logotipo->data(), static_cast<std::streamsize>(logotipo->size()));
    // Also catches a file that could not be opened, for instance because the folder creation above
    // failed: the stream is then already in error.
    if (!f.flush()) throw std::runtime_error("Não foi possivel gravar o arquivo " + arquivo.string() + ".");
  }
  std::filesystem::rename(temp, arquivo, ec);
  if (ec) throw std::runtime_error("Não foi possivel gravar o arquivo " + arquivo.string() + ": " + ec.message());
}

// Like the lists that follow, built at the first call and kept until the program ends, so callers
// may hold the reference.
const std::vector<std::string>& ListaSSLLib() {
  static const std::vector<std::string> v{"libNone", "libOpenSSL", "libCapicom", "libCapicomSoap", "libWinCrypt",
                                          "libCustom"};
  return v;
}
const std::vector<std::string>& ListaCryptLib() {
  static const std::vector<std::string> v{"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"};
  return v;
}
const std::vector<std::string>& ListaHttpLib() {
  static const std::vector<std::string> v{"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"};
  return v;
}
const std::vector<std::string>& ListaXmlSignLib() {
  static const std::vector<std::string> v{"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"};
  return v;
}
const std::vector<std::string>& ListaSSLType() {
  // SSLTypeOferecido falls back to the first entry, so TLS 1.2 must stay in front.
  static const std::vector<std::string> v{"LT_TLSv1_2", "LT_TLSv1_3"};
  return v;
}
const std::vector<std::string>& ListaRegimeEspecial() {
  static const std::vector<std::string> v{
      "retNenhum",         "retMicroempresaMunicipal",    "retEstimativa",     "retSociedadeProfissionais",
      "retCooperativa",    "retMicroempresarioIndividual", "retMicroempresarioEmpresaPP", "retLucroReal",
      "retLucroPresumido", "retSimplesNacional",          "retImune",          "retEmpresaIndividualRELI",
      "retEmpresaPP",      "retMicroEmpresario",          "retOutros"};
  return v;
}
const std::vector<std::string>& ListaTipoTributacao() {
  static const std::vector<std::string> v{"ttIsentaISS",    "ttNaoIncidencianoMunic", "ttImune",
                                          "ttExigibilidadeSusp", "ttNaoTributavel", "ttTributavel",
                                          "ttTributavelFixo",    "ttTributavelSN",  "ttMEI"};
  return v;
}
const std::vector<std::string>& ListaEmissao() {
  static const std::vector<std::string> v{"teNormal", "teContingencia", "teSCAN",   "teDPEC",   "teFSDA",
                                          "teSVCAN",  "teSVCRS",        "teSVCSP", "teOffLine"};
  return v;
}

// "LT_TLSv1_3" comes back unchanged, while "LT_TLSv1" or an empty text becomes "LT_TLSv1_2".
std::string SSLTypeOferecido(const std::string& guardado) {
  const auto& l = ListaSSLType();
  return std::find(l.begin(), l.end(), guardado) != l.end() ? guardado : l.front();
}

std::optional<std::array<std::string, 4>> PresetSSL(bool nfse, const std::string& lib) {
  using A = std::array<std::string, 4>;
  // The protocol of every preset is TLS 1.2: the older ones are not offered.
  if (nfse) {
    // Every name returned must be an entry of the matching list above. libCapicomSoap differs from
    // libCapicom only in its HTTP library.
    if (lib == "libCapicom") return A{"cryCapicom", "httpWinINet", "xsMsXmlCapicom", "LT_TLSv1_2"};
    if (lib == "libCapicomSoap") return A{"cryCapicom", "httpIndy", "xsMsXmlCapicom", "LT_TLSv1_2"};
    if (lib == "libNone") return A{"cryNone", "httpNone", "xsNone", "LT_TLSv1_2"};
    if (lib == "libOpenSSL") return A{"cryOpenSSL", "httpOpenSSL", "xsLibXml2", "LT_TLSv1_2"};
    if (lib == "libWinCrypt") return A{"cryWinCrypt", "httpWinHttp", "xsLibXml2", "LT_TLSv1_2"};
    return std::nullopt;
  }
  // Outside the NFS-e, libCustom has a preset, while libNone and libCapicomSoap have none and
  // leave the other fields alone.
  if (lib == "libCustom") return A{"cryCapicom", "httpWinINet", "xsLibXml2", "LT_TLSv1_2"};
  if (lib == "libWinCrypt") return A{"cryWinCrypt", "httpWinHttp", "xsLibXml2", "LT_TLSv1_2"};
  if (lib == "libCapicom") return A{"cryCapicom", "httpWinINet", "xsMsXmlCapicom", "LT_TLSv1_2"};
  if (lib == "libOpenSSL") return A{"cryOpenSSL", "httpOpenSSL", "xsLibXml2", "LT_TLSv1_2"};
  return std::nullopt;
}

// The mask is stripped first, then the length picks the check: 11 for a CPF, 14 for a CNPJ. An
// empty field is accepted, so the document is optional.
std::string ChecaCpfCnpj(const std::string& texto) {
  const std::string d = lib::RemoveMascara(texto);
  if (d.empty()) return {};
  if (d.size() == 11) return lib::ValidaCPF(d) ? std::string() : "CPF inválido, tente novamente.";
  if (d.size() == 14) return lib::ValidaCNPJ(d) ? std::string() : "CNPJ inválido, tente novamente.";
  return "CPF ou CNPJ inválido, tente novamente.";
}

// "1234" becomes "000001234"; an empty text or one of nine or more characters is left alone.
// mesmoNumero ignores these zeros, so the padding by itself does not count as a change of the
// counter.
std::string NumeroMostrado(const std::string& texto) {
  if (texto.empty() || texto.size() >= 9) return texto;
  return lib::CompletaZeros(texto, 9);
}

// Expects the bare digits, as no mask is stripped here.
std::string CpfCnpjMostrado(const std::string& digitos) {
  if (digitos.size() == 14 && lib::ValidaCNPJ(digitos)) return lib::MascaraCNPJ(digitos);
  if (digitos.size() == 11 && lib::ValidaCPF(digitos)) return lib::MascaraCPF(digitos);
  return {};
}

}  // namespace configfiscal
