// The municipality load: "Cidades.ini" says which provider serves the municipality and
// under which names, the provider's own file ("<provider>.ini") everything about its web
// services. Both are read whole into memory; every value is stored right after it is read,
// since later defaults (the URLs) take earlier values.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "fiscal/util/Criptografia.h"
#include "nfse/legado/configuracao/pnfsConfiguracao.h"
#include "platform/ini/ini.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace nfse::legado {

const char* const kArquivoSomas = "ArqINI.sha256";

namespace {

namespace fs = std::filesystem;

// Two lowercase digits a byte, high half first: the byte 0xAF gives "af". The unsigned loop
// variable keeps the index within 0 to 15 for bytes above 127.
std::string Hex(const std::string& bytes) {
  static const char* d = "0123456789abcdef";
  std::string s;
  for (unsigned char c : bytes) {
    s += d[c >> 4];
    s += d[c & 15];
  }
  return s;
}

// Binary mode matters: the text is hashed as it was read, and a translation of line ends would
// change the checksum.
std::string LerArquivo(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) throw std::runtime_error("Arquivo de Parâmetro não pôde ser lido: " + arquivo.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The file's text, once its checksum matched the shipped list of its folder (a file the
// list does not name is the shop's own and is taken as it is).
std::string LerConferido(const fs::path& arquivo) {
  if (!fs::exists(arquivo)) throw std::runtime_error("Arquivo de Parâmetro não encontrado: " + arquivo.string());
  std::string texto = LerArquivo(arquivo);
  const fs::path lista = arquivo.parent_path() / kArquivoSomas;
  // A folder without a list has nothing to compare with, so its files are accepted unchecked.
  if (!fs::exists(lista)) return texto;
  std::istringstream linhas(LerArquivo(lista));
  for (std::string linha; std::getline(linhas, linha);) {
    // getline stops at the line feed, so a list saved with CRLF line ends leaves a carriage return
    // that would make the file name differ.
    if (!linha.empty() && linha.back() == '\r') linha.pop_back();
    const auto sep = linha.find("  ");
    // The first two adjacent spaces separate sum and name. Lines without them are passed over, and
    // the name must equal the file's name exactly, letter case included.
    if (sep == std::string::npos || linha.substr(sep + 2) != arquivo.filename().string()) continue;
    // Hex writes lowercase, so the listed sum is lowered first and may be in either case. The
    // first line that names the file decides; later ones are not looked at.
    if (rtl::LowerCase(linha.substr(0, sep)) != Hex(fiscal::SHA256(texto)))
      throw std::runtime_error("Arquivo de Parâmetro não confere com a soma de verificação de " +
                               std::string(kArquivoSomas) + ": " + arquivo.string());
    return texto;
  }
  return texto;
}

// The configured folder; empty, the program's own; a relative one ("NFS-e\\ArqINI") lies
// below the program's folder, never below whatever folder the process runs in.
fs::path Pasta(const std::string& configurada) {
  const std::string p = rtl::Trim(configurada);
  // A folder made only of blanks counts as empty, the same test CarregarMunicipio uses before it
  // writes the folder back.
  if (p.empty()) return os::programFolder();
  const fs::path caminho(p);
  return caminho.is_absolute() ? caminho : os::underFolder(os::programFolder(), p);
}

// Puts a value in place of each marker: "%NomeURL_P%/ws" with "cidade" becomes "cidade/ws", and
// with an empty value "/ws". The search goes on after the inserted value, so a marker inside the
// value is not expanded again.
void Preencher(std::string& texto, const std::string& marca, const std::string& valor) {
  for (std::size_t p = texto.find(marca); p != std::string::npos; p = texto.find(marca, p + valor.size()))
    texto.replace(p, marca.size(), valor);
}

// Reading one file by the rules of both: a missing key gives its default, flags are
// integers (0 false, any other true, anything else the default), templates are the keys
// Texto1, Texto2 … up to the first that is "FIM" or empty, joined as they stand.
class Leitor {
  static constexpr const char* kAusente = "\n";  // no INI value holds a line break

 public:
  Leitor(const std::string& texto, int codigo)
      : ini_(ini::IniFile::fromText(texto)), sufixo_("_" + std::to_string(codigo)) {}

  std::string Texto(const std::string& secao, const std::string& chave, const std::string& padrao = "") const {
    return ini_.readString(secao, chave, padrao);
  }
  // The key of this municipality ("Producao_3550308").
  std::string DoMunicipio(const std::string& secao, const std::string& chave, const std::string& padrao = "") const {
    // With the usual empty default, a key that is absent and one that is present but empty look
    // the same; callers take both as "this municipality has no variant".
    return Texto(secao, chave + sufixo_, padrao);
  }
  // Examples: "1", "2" and "-1" give true, "0" gives false, while "1x", "sim", an empty value or a
  // number too large for long long gives the default.
  bool Flag(const std::string& secao, const std::string& chave, bool padrao) const {
    const std::string lido = ini_.readString(secao, chave, kAusente);
    if (lido == kAusente) return padrao;
    const std::string v = rtl::Trim(lido);
    long long n = 0;
    const auto* fim = v.data() + v.size();
    // from_chars accepts a leading minus but no plus, so a plus is stepped over here.
    const auto r = std::from_chars(v.data() + (!v.empty() && v[0] == '+'), fim, n);
    // Parsing must reach the end of the text; otherwise "1x" would pass as 1.
    if (v.empty() || r.ec != std::errc() || r.ptr != fim) return padrao;
    return n != 0;
  }
  std::string Modelo(const std::string& secao) const {
    std::string t;
    for (int i = 1;; ++i) {
      // "FIM" is also the default, so a missing key ends the template. The numbering must have no
      // gap: with Texto1 and Texto3 only, the result is Texto1 alone.
      const std::string parte = Texto(secao, "Texto" + std::to_string(i), "FIM");
      if (parte == "FIM" || parte.empty()) return t;
      t += parte;
    }
  }
  const std::string& Sufixo() const { return sufixo_; }

 private:
  ini::IniFile ini_;
  std::string sufixo_;
};

// Ties an INI section to its record in TConfigEnvelope through a member pointer, with the defaults
// for TagGrupo, TagElemento, DocElemento and InfElemento in that order.
struct Envelope {
  const char* secao;
  TParamEnvelope TConfigEnvelope::*campo;
  const char *grupo, *elemento, *doc, *inf;
};

// LerProvedor walks this table, so a new service needs both a field in TConfigEnvelope and a row
// here; without the row its record would keep the values the load started with.
const Envelope kEnvelopes[] = {
    {"Recepcionar", &TConfigEnvelope::Recepcionar, "EnviarLoteRpsEnvio", "LoteRps", "", ""},
    {"Teste", &TConfigEnvelope::Teste, "EnviarLoteRpsEnvio", "LoteRps", "", ""},
    {"ConsSit", &TConfigEnvelope::ConsSit, "ConsultarSituacaoLoteRpsEnvio", "", "ConsultarSituacaoLoteRpsEnvio", ""},
    {"ConsLote", &TConfigEnvelope::ConsLote, "ConsultarLoteRpsEnvio", "", "", ""},
    {"ConsNFSeRps", &TConfigEnvelope::ConsNFSeRps, "ConsultarNfseRpsEnvio", "", "", ""},
    {"ConsNFSe", &TConfigEnvelope::ConsNFSe, "ConsultarNfseEnvio", "", "", ""},
    {"Cancelar", &TConfigEnvelope::Cancelar, "CancelarNfseEnvio", "", "Pedido", ""},
    {"Gerar", &TConfigEnvelope::Gerar, "GerarNfseEnvio", "Rps", "", ""},
    {"RecSincrono", &TConfigEnvelope::RecSincrono, "EnviarLoteRpsSincronoEnvio", "LoteRps", "", ""},
    {"Substituir", &TConfigEnvelope::Substituir, "SubstituirNfseEnvio", "", "Pedido", "InfPedidoCancelamento"},
    {"AbrirSessao", &TConfigEnvelope::AbrirSessao, "", "", "", ""},
    {"FecharSessao", &TConfigEnvelope::FecharSessao, "", "", "", ""},
    {"ConsURL", &TConfigEnvelope::ConsURL, "ConsultarUrlVisualizacaoNfseEnvio", "", "ConsultarUrlVisualizacaoNfseEnvio",
     ""},
};

// The URL keys after RecepcaoLoteRPS, with their homologation and production fields.
struct Url {
  const char* chave;
  std::string TConfigURL::*hom;
  std::string TConfigURL::*pro;
};
const Url kUrls[] = {
    {"ConsultaSitLoteRPS", &TConfigURL::HomConsultaSitLoteRPS, &TConfigURL::ProConsultaSitLoteRPS},
    {"ConsultaLoteRPS", &TConfigURL::HomConsultaLoteRPS, &TConfigURL::ProConsultaLoteRPS},
    {"ConsultaNFSeRPS", &TConfigURL::HomConsultaNFSeRPS, &TConfigURL::ProConsultaNFSeRPS},
    {"ConsultaNFSe", &TConfigURL::HomConsultaNFSe, &TConfigURL::ProConsultaNFSe},
    {"CancelaNFSe", &TConfigURL::HomCancelaNFSe, &TConfigURL::ProCancelaNFSe},
    {"GerarNFSe", &TConfigURL::HomGerarNFSe, &TConfigURL::ProGerarNFSe},
    {"RecepcaoSincrono", &TConfigURL::HomRecepcaoSincrono, &TConfigURL::ProRecepcaoSincrono},
    {"SubstituiNFSe", &TConfigURL::HomSubstituiNFSe, &TConfigURL::ProSubstituiNFSe},
    {"AbrirSessao", &TConfigURL::HomAbrirSessao, &TConfigURL::ProAbrirSessao},
    {"FecharSessao", &TConfigURL::HomFecharSessao, &TConfigURL::ProFecharSessao},
    {"ConsultaURL", &TConfigURL::HomConsultaURL, &TConfigURL::ProConsultaURL},
};

// One URL section: RecepcaoLoteRPS first, every other key defaulting to it; all of them
// with this municipality's suffix when its RecepcaoLoteRPS variant is set.
void LerUrls(const Leitor& l, const char* secao, const std::string& marca, const std::string& nome, TConfigURL& u,
             std::string TConfigURL::*recepcao, bool hom) {
  // The choice is made once for the whole section. With RecepcaoLoteRPS_3550308 set, ConsultaNFSe
  // is read as ConsultaNFSe_3550308, and if that key is missing it takes the municipality's
  // reception URL, not the plain ConsultaNFSe.
  const std::string suf = l.DoMunicipio(secao, "RecepcaoLoteRPS").empty() ? "" : l.Sufixo();
  u.*recepcao = l.Texto(secao, "RecepcaoLoteRPS" + suf);
  Preencher(u.*recepcao, marca, nome);
  // The reception URL must be read before this loop, since it is the default of the other keys; it
  // arrives here with its marker already filled.
  for (const Url& k : kUrls) {
    std::string& campo = u.*(hom ? k.hom : k.pro);
    campo = l.Texto(secao, k.chave + suf, u.*recepcao);
    Preencher(campo, marca, nome);
  }
}

// The section is named by the code itself, as in [3550308]. The names read here are needed later
// by LerProvedor to fill URLs and to pick the provider's file.
void LerCidades(const Leitor& c, int codigo, TConfigMunicipio& m) {
  const std::string s = std::to_string(codigo);
  m.xProvedor = c.Texto(s, "Provedor");
  bool ok = false;
  // ISSFortaleza is handled as the provider Ginfes, but xProvedor keeps the name as read, so the
  // file loaded for it is still "ISSFortaleza.ini".
  m.Provedor = StrToProvedor(ok, m.xProvedor == "ISSFortaleza" ? std::string("Ginfes") : m.xProvedor);
  // A name StrToProvedor does not recognise ends as proNenhum, which CarregarMunicipio turns into
  // an error.
  if (!ok) m.Provedor = proNenhum;
  m.xMunicipio = c.Texto(s, "Nome");
  m.xUF = c.Texto(s, "UF");
  m.xNomeURL_H = c.Texto(s, "NomeURL_H");
  m.xNomeURL_P = c.Texto(s, "NomeURL_P");
  m.xLinkURL_H = c.Texto(s, "LinkURL_H");
  m.xLinkURL_P = c.Texto(s, "LinkURL_P");
  m.Banco_P = c.Texto(s, "Banco_P");
  m.Banco_H = c.Texto(s, "Banco_H", "BANCO_DEMONSTRACAO");
  // A missing key stores an empty text here, which clears the version of the previous load and
  // lets LerProvedor fall back to the provider's file.
  m.ConfigXML.VersaoDados = c.Texto(s, "VersaoDados");
  m.ConfigXML.VersaoAtrib = c.Texto(s, "VersaoAtrib");
}

// Expects LerCidades to have filled the same record: it uses the provider, the URL names and the
// two versions from there. The order of the sections counts too, since the envelopes take defaults
// from the XML section.
void LerProvedor(const Leitor& l, TConfigMunicipio& m) {
  TConfigGeral& g = m.ConfigGeral;
  auto aparado = [&](const char* chave) { return rtl::Trim(l.Texto("Geral", chave)); };
  g.VersaoSoap = aparado("VersaoSoap");
  g.Prefixo2 = aparado("Prefixo2");
  g.Prefixo3 = aparado("Prefixo3");
  g.Prefixo4 = aparado("Prefixo4");
  g.Identificador = aparado("Identificador");
  g.QuebradeLinha = aparado("QuebradeLinha");
  // An INI value cannot hold a line break, so the word ENTER, in capitals, stands for one.
  if (g.QuebradeLinha == "ENTER") g.QuebradeLinha = "\r\n";
  g.UseCertificateHTTP = l.Flag("Geral", "UseCertificado", false);

  TConfigRemover& r = m.ConfigRemover;
  r.QuebradeLinhaRetorno = l.Flag("Remover", "QuebradeLinhaRetorno", false);
  r.EComercial = l.Flag("Remover", "EComercial", false);
  r.Tabulacao = l.Flag("Remover", "Tabulacao", false);
  r.TagQuebradeLinhaUnica = l.Flag("Remover", "TagQuebradeLinhaUnica", false);
  r.TagTransform = l.Flag("Remover", "TagTransform", false);

  auto variante = [&](const char* secao, const char* chave) { return l.DoMunicipio(secao, chave); };
  m.ConfigNameSpace.Producao = variante("NameSpace", "Producao");
  // The municipality's own key wins and the general one is read only when that is empty. The
  // marker is filled afterwards, so it works in either.
  if (m.ConfigNameSpace.Producao.empty()) m.ConfigNameSpace.Producao = l.Texto("NameSpace", "Producao");
  Preencher(m.ConfigNameSpace.Producao, "%NomeURL_P%", m.xNomeURL_P);
  m.ConfigNameSpace.Homologacao = variante("NameSpace", "Homologacao");
  if (m.ConfigNameSpace.Homologacao.empty()) m.ConfigNameSpace.Homologacao = l.Texto("NameSpace", "Homologacao");
  Preencher(m.ConfigNameSpace.Homologacao, "%NomeURL_H%", m.xNomeURL_H);

  TConfigAssinar& a = m.ConfigAssinar;
  const std::pair<const char*, bool TConfigAssinar::*> assinar[] = {
      {"RPS", &TConfigAssinar::RPS},
      {"Lote", &TConfigAssinar::Lote},
      {"URI", &TConfigAssinar::URI},
      {"ConsSit", &TConfigAssinar::ConsSit},
      {"ConsLote", &TConfigAssinar::ConsLote},
      {"ConsNFSeRps", &TConfigAssinar::ConsNFSeRps},
      {"ConsNFSe", &TConfigAssinar::ConsNFSe},
      {"Cancelar", &TConfigAssinar::Cancelar},
      {"RpsGerar", &TConfigAssinar::RpsGerar},
      {"LoteGerar", &TConfigAssinar::LoteGerar},
      {"SubstituirRps", &TConfigAssinar::SubstituirRps},
      {"Substituir", &TConfigAssinar::Substituir},
      {"AbrirSessao", &TConfigAssinar::AbrirSessao},
      {"FecharSessao", &TConfigAssinar::FecharSessao},
      {"ConsURL", &TConfigAssinar::ConsURL},
  };
  // A missing key gives false, so no signing flag of the previous municipality carries over.
  for (const auto& [chave, campo] : assinar) a.*campo = l.Flag("Assinar", chave, false);

  TConfigXML& x = m.ConfigXML;
  x.Layout = l.Texto("XML", "Layout", "ABRASF");
  // A version given for the municipality in "Cidades.ini" takes precedence over the provider's.
  if (x.VersaoDados.empty()) x.VersaoDados = l.Texto("XML", "VersaoDados");
  if (x.VersaoAtrib.empty()) x.VersaoAtrib = l.Texto("XML", "VersaoAtrib");
  x.VersaoXML = l.Texto("XML", "VersaoXML");
  x.NameSpace = variante("XML", "NameSpace");
  if (x.NameSpace.empty()) x.NameSpace = rtl::Trim(l.Texto("XML", "NameSpace"));
  x.CabecalhoStr = l.Flag("XML", "Cabecalho", false);
  x.DadosStr = l.Flag("XML", "Dados", false);
  // Needs VersaoXML, read above. The plain "ABRASF", which is also the default, becomes ABRASFv1
  // only for exactly "1.00"; "2.02" or a missing version gives ABRASFv2. Other layout names stay
  // as written.
  if (x.Layout == "ABRASF") x.Layout = x.VersaoXML == "1.00" ? "ABRASFv1" : "ABRASFv2";

  TConfigSchemas& sc = m.ConfigSchemas;
  // Unlike the other flags with a fixed default, this one is on unless the file turns it off.
  sc.Validar = l.Flag("Schemas", "Validar", true);
  sc.DefTipos = l.Texto("Schemas", "DefTipos");
  {
    // The Cabecalho variant decides for all the keys of the table below. With Cabecalho_3550308
    // set and ServicoGerar_3550308 missing, ServicoGerar ends empty even if the plain key has a
    // value. DefTipos has no variant.
    const std::string suf = l.DoMunicipio("Schemas", "Cabecalho").empty() ? "" : l.Sufixo();
    // Key and field names are not always the same: the key ServicoConsURL fills ServicoConURL.
    const std::pair<const char*, std::string TConfigSchemas::*> schemas[] = {
        {"Cabecalho", &TConfigSchemas::Cabecalho},
        {"ServicoTeste", &TConfigSchemas::ServicoTeste},
        {"ServicoEnviar", &TConfigSchemas::ServicoEnviar},
        {"ServicoConSit", &TConfigSchemas::ServicoConSit},
        {"ServicoConLot", &TConfigSchemas::ServicoConLot},
        {"ServicoConRps", &TConfigSchemas::ServicoConRps},
        {"ServicoConNfse", &TConfigSchemas::ServicoConNfse},
        {"ServicoCancelar", &TConfigSchemas::ServicoCancelar},
        {"ServicoGerar", &TConfigSchemas::ServicoGerar},
        {"ServicoEnviarSincrono", &TConfigSchemas::ServicoEnviarSincrono},
        {"ServicoSubstituir", &TConfigSchemas::ServicoSubstituir},
        {"ServicoAbrirSessao", &TConfigSchemas::ServicoAbrirSessao},
        {"ServicoFecharSessao", &TConfigSchemas::ServicoFecharSessao},
        {"ServicoConsURL", &TConfigSchemas::ServicoConURL},
    };
    for (const auto& [chave, campo] : schemas) sc.*campo = l.Texto("Schemas", chave + suf);
  }

  TConfigSoapAction& sa = m.ConfigSoapAction;
  {
    // Recepcionar decides here as Cabecalho does for the schemas, but a missing action becomes "*"
    // instead of an empty text.
    const bool porMunicipio = !l.DoMunicipio("SoapAction", "Recepcionar").empty();
    const std::string suf = porMunicipio ? l.Sufixo() : "";
    // Teste is read from the general key only; when the municipality has its own actions, the
    // value the record started with stays.
    if (!porMunicipio) sa.Teste = l.Texto("SoapAction", "Teste", "*");
    const std::pair<const char*, std::string TConfigSoapAction::*> acoes[] = {
        {"Recepcionar", &TConfigSoapAction::Recepcionar},
        {"ConsSit", &TConfigSoapAction::ConsSit},
        {"ConsLote", &TConfigSoapAction::ConsLote},
        {"ConsNFSeRps", &TConfigSoapAction::ConsNFSeRps},
        {"ConsNFSe", &TConfigSoapAction::ConsNFSe},
        {"Cancelar", &TConfigSoapAction::Cancelar},
        {"Gerar", &TConfigSoapAction::Gerar},
        {"RecSincrono", &TConfigSoapAction::RecSincrono},
        {"Substituir", &TConfigSoapAction::Substituir},
        {"AbrirSessao", &TConfigSoapAction::AbrirSessao},
        {"FecharSessao", &TConfigSoapAction::FecharSessao},
        {"ConsURL", &TConfigSoapAction::ConsURL},
    };
    for (const auto& [chave, campo] : acoes) sa.*campo = l.Texto("SoapAction", chave + suf, "*");
  }

  // Homologation and production are filled from separate sections, each with its own URL name and
  // its own decision about the suffix.
  LerUrls(l, "URL_H", "%NomeURL_H%", m.xNomeURL_H, m.ConfigURL, &TConfigURL::HomRecepcaoLoteRPS, true);
  LerUrls(l, "URL_P", "%NomeURL_P%", m.xNomeURL_P, m.ConfigURL, &TConfigURL::ProRecepcaoLoteRPS, false);

  TConfigEnvelope& e = m.ConfigEnvelope;
  e.CabecalhoMsg = l.Modelo("CabecalhoMsg");
  for (const Envelope& env : kEnvelopes) {
    // The Teste envelope is read for these two providers only; for others its record stays as the
    // load started.
    if (env.campo == &TConfigEnvelope::Teste && m.Provedor != proSP && m.Provedor != proNotaBlu) continue;
    TParamEnvelope& p = e.*env.campo;
    p.Envelope = l.Modelo(env.secao);
    p.IncluiEncodingCab = l.Flag(env.secao, "IncluiEncodingCab", false);
    p.IncluiEncodingDados = l.Flag(env.secao, "IncluiEncodingDados", false);
    // The section's own flag overrides the one from the XML section: with Dados=1 there, a service
    // without DadosStr gets true and one with DadosStr=0 gets false.
    p.CabecalhoStr = l.Flag(env.secao, "CabecalhoStr", x.CabecalhoStr);
    p.DadosStr = l.Flag(env.secao, "DadosStr", x.DadosStr);
    p.TagGrupo = l.Texto(env.secao, "TagGrupo", env.grupo);
    p.TagElemento = l.Texto(env.secao, "TagElemento", env.elemento);
    p.DocElemento = l.Texto(env.secao, "DocElemento", env.doc);
    p.InfElemento = l.Texto(env.secao, "InfElemento", env.inf);
  }

  g.RetornoNFSe = l.Modelo("RetornoNFSe");
  g.ProLinkNFSe = l.Texto("LinkNFSe", "Producao");
  // Seven asterisks in the general key send the reader to the municipality's key; if that is
  // missing too, the link is empty. The marker is filled last, so it works in both.
  if (g.ProLinkNFSe == "*******") g.ProLinkNFSe = l.DoMunicipio("LinkNFSe", "Producao");
  Preencher(g.ProLinkNFSe, "%NomeURL_P%", m.xNomeURL_P);
  g.HomLinkNFSe = l.Texto("LinkNFSe", "Homologacao");
  if (g.HomLinkNFSe == "*******") g.HomLinkNFSe = l.DoMunicipio("LinkNFSe", "Homologacao");
  Preencher(g.HomLinkNFSe, "%NomeURL_H%", m.xNomeURL_H);
  g.DadosSenha = l.Modelo("DadosSenha");

  TConfigGrupoMsgRet& gr = m.ConfigGrupoMsgRet;
  // The key is written ConsNFSeRPS here, unlike the section ConsNFSeRps of the envelopes, so key
  // texts cannot be taken from the field names.
  const std::pair<const char*, std::string TConfigGrupoMsgRet::*> grupos[] = {
      {"GrupoMsg", &TConfigGrupoMsgRet::GrupoMsg},
      {"Recepcionar", &TConfigGrupoMsgRet::Recepcionar},
      {"ConsSit", &TConfigGrupoMsgRet::ConsSit},
      {"ConsLote", &TConfigGrupoMsgRet::ConsLote},
      {"ConsNFSeRPS", &TConfigGrupoMsgRet::ConsNFSeRps},
      {"ConsNFSe", &TConfigGrupoMsgRet::ConsNFSe},
      {"Cancelar", &TConfigGrupoMsgRet::Cancelar},
      {"Gerar", &TConfigGrupoMsgRet::Gerar},
      {"RecSincrono", &TConfigGrupoMsgRet::RecSincrono},
      {"Substituir", &TConfigGrupoMsgRet::Substituir},
      {"AbrirSessao", &TConfigGrupoMsgRet::AbrirSessao},
      {"FecharSessao", &TConfigGrupoMsgRet::FecharSessao},
      {"ConsURL", &TConfigGrupoMsgRet::ConsURL},
  };
  // These groups have neither a municipality variant nor a default: a missing key leaves an empty
  // text.
  for (const auto& [chave, campo] : grupos) gr.*campo = l.Texto("GrupoMsgRet", chave);
}

}  // namespace

TConfigMunicipio CarregarMunicipio(int codigo, std::string& pathIniCidades, const std::string& pathIniProvedor,
                                   const TConfigMunicipio& anterior) {
  const fs::path pastaCidades = Pasta(pathIniCidades);
  // The work is done on a copy, so an exception at any step leaves the caller's record as it was.
  TConfigMunicipio m = anterior;
  LerCidades(Leitor(LerConferido(pastaCidades / "Cidades.ini"), codigo), codigo, m);
  // Checked before the second file is opened, because that file's name comes from the provider's
  // name.
  if (m.Provedor == proNenhum)
    throw std::runtime_error("Código do Municipio [" + std::to_string(codigo) + "] não Encontrado.");
  LerProvedor(Leitor(LerConferido(Pasta(pathIniProvedor) / (m.xProvedor + ".ini")), codigo), m);
  // Written back only after both files were loaded, and only over an empty folder; a relative one
  // stays as configured.
  if (rtl::Trim(pathIniCidades).empty()) pathIniCidades = pastaCidades.string();
  return m;
}

}  // namespace nfse::legado
