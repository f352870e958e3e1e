/*
 * Carries out the work of the NFS-e component, its list of notes and the single note. An operation
 * takes the component's recursive lock, demands a provider, clears its own response in
 * webService_, copies the arguments into it and calls the provider, which works from that
 * response; Emitir then reads the protocol, errors and situation back from it. Notes do not parse
 * or build XML themselves: they hand their record to the same provider and keep the resulting
 * texts. A provider must therefore be chosen, through SetProvider or SetProvedor, before notes are
 * read or generated. The searches sort the list in place and remember the order in ordem_.
 */
#include "nfse/RUDaNFSeX.h"

#include "nfse/RUDaNFSeXTexto.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "nfse/RUDaNFSeXIni.h"
#include "nfse/RUDaNFSeXProviderManager.h"
#include "platform/os/paths.h"
#include "platform/rtl/text.h"

namespace nfse {

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be private to this source.
const char* const kNenhumProvedor = "Nenhum provedor selecionado";

namespace {


// The whole text must be a number: "123" gives 123, while "12A", "12 " and an empty text give 0. A
// value too large for long long makes stoll throw and gives 0 as well, so callers cannot tell a
// bad number from a real zero.
long long Numero(const std::string& s) {
  try {
    std::size_t usados = 0;
    const long long v = std::stoll(s, &usados);
    return usados == s.size() ? v : 0;
  } catch (const std::exception&) {
    return 0;
  }
}


// Gives exactly n characters: a short text is filled with zeros on the left and a long one keeps
// its first n. With n = 5, "45" becomes "00045" and "1234567" becomes "12345".
std::string Preencher(const std::string& s, std::size_t n) {
  std::string t = s.substr(0, n);
  if (t.size() < n) t.insert(0, n - t.size(), '0');
  return t;
}

// Where `parte` first stands in `texto` from `de` on, as std::string::find; a tag is
// looked for among thousands of "<" of an answer without stopping at each of them.
std::size_t Procurar(const std::string& texto, std::string_view parte, std::size_t de = 0) {
  // Past the end, the unsigned subtraction below would wrap round to a huge length. An offset
  // equal to the size is fine and searches zero bytes.
  if (de > texto.size()) return std::string::npos;
  const void* p = memmem(texto.data() + de, texto.size() - de, parte.data(), parte.size());
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - texto.data()) : std::string::npos;
}

}  // namespace

std::string LimparMotivo(const std::string& texto) {
  std::string t = texto;
  // The pair "\r\n" has to be replaced before its single characters, or one Windows line break
  // would give two semicolons: "a\r\nb" becomes "a;b", not "a;;b".
  for (const char* q : {"\r\n", "\r", "\n"})
    for (auto p = t.find(q); p != std::string::npos; p = t.find(q, p + 1)) t.replace(p, std::strlen(q), ";");
  // Accents go before the ASCII filter, so that an accented letter keeps its base letter instead
  // of turning into blanks.
  t = rtl::RemoveAccents(t);
  std::string r;
  // Works byte by byte: control characters and whatever is still outside printable ASCII become a
  // blank each, so a leftover character of three UTF-8 bytes leaves three blanks.
  for (unsigned char c : t) r += c < 0x20 || c > 0x7E ? ' ' : static_cast<char>(c);
  return r;
}

// Works on its own copy of the text and returns it. Each secret is expanded into its possible
// spellings by trocarFormas, each spelling is escaped by trocar, and trocarForma does the
// replacing.
std::string MascararSegredos(TRUDaNFSeX& c, std::string texto) {
  auto trocarForma = [&](const std::string& forma) {
    // The search resumes after the eight asterisks just written. Going on from the same place
    // would never end for a secret made of asterisks itself; the 8 must stay equal to the length
    // of the mask.
    for (auto p = texto.find(forma); p != std::string::npos; p = texto.find(forma, p + 8))
      texto.replace(p, forma.size(), "********");
  };
  // A secret inside a message is escaped there, twice in a message carried as text.
  auto trocar = [&](const std::string& segredo) {
    if (segredo.size() < 3) return;  // too short to tell from ordinary text
    const std::string uma = EscaparTags(segredo);
    // The most escaped form goes first, because the plain one can be the beginning of an escaped
    // one. For the secret "abc&", replacing the plain form first would turn "abc&amp;" into
    // "********amp;" and leave a remainder behind.
    trocarForma(EscaparTags(uma));
    trocarForma(uma);
    trocarForma(segredo);
  };
  // A secret travels as typed, trimmed or in lower case (a key some services take so), and
  // escaped by the body that carries it: XML text, a message escaped into another one, or a
  // JSON string.
  auto trocarFormas = [&](const std::string& segredo) {
    for (const std::string& s : {segredo, rtl::Trim(segredo), rtl::LowerCase(segredo)}) {
      // Serialising gives the text as a JSON body carries it; the substr below takes off the
      // surrounding quotes. The replace handler matters because dump otherwise throws on bytes
      // that are not valid UTF-8, and a password may hold such bytes.
      const std::string json = nlohmann::json(s).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      for (const std::string& forma : {EscaparTags(EscaparTags(s)), EscaparTags(s), json.substr(1, json.size() - 2), s})
        trocar(forma);
    }
  };
  // The web-service user too: the sale's set-up makes it the access and authorisation key.
  const auto& e = c.Configuracoes().Geral().Emitente;
  // Settings left empty need no test here, since trocar ignores anything shorter than three
  // characters.
  for (const std::string* s : {&e.WSUser, &e.WSSenha, &e.WSFraseSecr, &e.WSChaveAcesso, &e.WSChaveAutoriz}) trocarFormas(*s);
  trocarFormas(c.Configuracoes().Certificados().Senha());
  for (const auto& s : c.SegredosRecebidos()) trocarFormas(s);
  return texto;
}

// ---- note --------------------------------------------------------------------------------

std::string TNotaFiscal::XmlNfse() const {
  // Looks only at the first 50 characters, enough for the usual declaration, and in lower case so
  // that "UTF-8" and "utf-8" both count. The charset must follow the word encoding, so a "utf-8"
  // elsewhere in the text does not pass for a declaration.
  const std::string ini = rtl::LowerCase(xmlNfse_.substr(0, 50));
  const auto e = ini.find("encoding");
  if (e != std::string::npos && ini.find("utf-8", e) != std::string::npos) return xmlNfse_;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xmlNfse_;
}

void TNotaFiscal::setXmlNfse(const std::string& xml) {
  // Reading comes first, so an exception leaves the stored text as it was. LerXML may itself store
  // the provider's treated text in xmlNfse_; the assignment after it makes the caller's exact text
  // the one that stays.
  LerXML(xml);
  xmlNfse_ = xml;
}

std::string TNotaFiscal::GerarXML() {
  auto* p = owner_->Provider();
  if (!p) throw ERUDaNFSeException(kNenhumProvedor);
  // The provider receives XmlRps and alertas_ by reference, so the text and the warnings land
  // directly in this note.
  p->GerarXml(NFSe, XmlRps, alertas_);
  return XmlRps;
}

bool TNotaFiscal::LerXML(const std::string& xml) {
  auto* p = owner_->Provider();
  if (!p) throw ERUDaNFSeException(kNenhumProvedor);
  // Starts as RPS, so a provider that does not set the kind has its text kept as the RPS.
  TtpXML tipo = txmlRPS;
  std::string tratado;
  const bool ok = p->LerXML(xml, NFSe, tipo, tratado);
  // The kind reported by the provider, not the caller, decides which of the three texts is
  // replaced. This happens whatever the value of ok, which is only passed on as the result.
  if (tipo == txmlNFSe)
    xmlNfse_ = tratado;
  else if (tipo == txmlEspelho)
    XmlEspelho = tratado;
  else
    XmlRps = tratado;
  return ok;
}

// Fills in whatever the caller left out. With no name, a note identified as "12A" is called
// "12A-rps.xml", and a note without an identifier is refused, as its file would be called just
// "-rps.xml". With no path, the folder comes from the configuration.
std::string TNotaFiscal::CalcularNomeArquivoCompleto(std::string nome, std::string path) {
  if (nome.empty()) {
    const std::string id = owner_->GetNumID(&NFSe);
    if (id.empty()) throw ERUDaNFSeException("ID Inválido. Impossível Salvar XML");
    nome = id + "-rps.xml";
  }
  // The name comes from the note's number and series: only a base name is used.
  nome = os::safeFileName(nome);
  // The test for an empty path comes after this call, so it depends on ComBarra leaving an empty
  // path empty.
  path = ComBarra(path);
  if (path.empty()) {
    auto& arq = owner_->Configuracoes().Arquivos();
    // The dated folder follows the RPS issue date when the setting asks for it, otherwise the
    // component's clock, which can be replaced.
    const rtl::DateTime data = arq.EmissaoPathNFSe ? NFSe.DataEmissaoRps : owner_->Relogio();
    path = ComBarra(arq.GetPathRPS(data, NFSe.Prestador.IdentificacaoPrestador.CpfCnpj,
                                   NFSe.Prestador.IdentificacaoPrestador.InscricaoEstadual));
  }
  return path + nome;
}

bool TNotaFiscal::GravarXML(const std::string& nomeArquivo, const std::string& pathArquivo, TtpXML tipo) {
  // The RPS is needed even when the NFS-e is what gets saved, because the flag below is worked out
  // from XmlRps for both kinds of file.
  if (XmlRps.empty()) GerarXML();
  const bool utf8 = XmlRps.find('<') != std::string::npos && XmlRps.find('>') != std::string::npos;
  if (tipo == txmlNFSe) {
    std::string nome = nomeArquivo.empty() ? owner_->GetNumID(&NFSe) + "-nfse.xml" : nomeArquivo;
    nome = os::safeFileName(nome);
    // Only a name without any extension is completed: "12A" becomes "12A.xml", while "12A.txt"
    // stays as given.
    if (std::filesystem::path(nome).extension().empty()) nome += ".xml";
    NomeArq = nome;
    return owner_->Gravar(NomeArq, xmlNfse_.empty() ? XmlNfse() : xmlNfse_, pathArquivo, utf8);
  }
  // Here the folder is already part of the name, hence the empty path given to Gravar. The NFS-e
  // branch does the opposite, passing a bare name and the folder apart.
  NomeArqRps = CalcularNomeArquivoCompleto(nomeArquivo, pathArquivo);
  return owner_->Gravar(NomeArqRps, XmlRps, "", utf8);
}

// ---- list ----------------------------------------------------------------------------------

bool TNotaFiscal::LerArqIni(const std::string& arg) {
  TRUDaNFSeXProvider* p = owner_->Provider();
  if (!p) throw ERUDaNFSeException(kNenhumProvedor);
  // Problems in the INI text show up as exceptions; the return value is true whenever this line
  // completes.
  LerNFSeIni(CarregarIniNFSe(arg), NFSe, *p, owner_->Relogio());
  return true;
}

std::string TNotaFiscal::GerarNFSeIni() {
  TRUDaNFSeXProvider* p = owner_->Provider();
  if (!p) throw ERUDaNFSeException(kNenhumProvedor);
  // The qualification is needed: inside the class, the member of the same name hides the free
  // function.
  return nfse::GerarNFSeIni(NFSe, *p, owner_->Relogio());
}

bool TNotasFiscais::LoadFromIni(const std::string& arg) {
  // Checked before New, so that a missing provider does not add a note to the list.
  if (!owner_->Provider()) throw ERUDaNFSeException(kNenhumProvedor);
  auto& n = New();
  try {
    return n.LerArqIni(arg);
  } catch (...) {
    notas_.pop_back();  // a text that cannot be read leaves no empty note behind
    throw;
  }
}

// Takes whichever note stands first now. The searches reorder the list, so after one of them this
// need not be the note added first. An empty list gives an empty text.
std::string TNotasFiscais::GerarIni() { return notas_.empty() ? std::string() : notas_.front()->GerarNFSeIni(); }

// The notes are held by pointer, so the returned reference stays good while the list grows or is
// sorted, until the note is deleted or the list cleared.
TNotaFiscal& TNotasFiscais::New() {
  ordem_ = 0;
  notas_.push_back(std::make_unique<TNotaFiscal>(*owner_));
  return *notas_.back();
}

void TNotasFiscais::GerarNFSe() {
  // An exception stops the loop; notes before the failing one keep their new text.
  for (auto& n : notas_) n->GerarXML();
}

bool TNotasFiscais::LoadFromString(const std::string& xml, bool gerarNFSe) {
  auto& n = New();
  n.LerXML(xml);
  if (gerarNFSe) n.GerarXML();
  // New has just added a note, so the list is not empty here and the result is true. A missing
  // provider comes as an exception from LerXML.
  return !notas_.empty();
}

bool TNotasFiscais::LoadFromFile(const std::string& caminho, bool gerarNFSe) {
  // Binary mode hands the bytes over unchanged to the conversion to UTF-8 below.
  std::ifstream f(caminho, std::ios::binary);
  if (!f) throw ERUDaNFSeException("Arquivo: " + caminho + " não encontrado.");
  std::ostringstream s;
  s << f.rdbuf();
  // Marks where the notes of this call begin, so that notes already in the list keep their file
  // names.
  const std::size_t antes = notas_.size();
  if (!LoadFromString(fiscal::ConverterParaUTF8(s.str()), gerarNFSe)) return false;
  for (std::size_t i = antes; i < notas_.size(); ++i) {
    // The path decides which name is recorded: "/x/12A-rps.xml" goes to NomeArqRps, any path
    // without "-rps.xml" to NomeArq.
    if (caminho.find("-rps.xml") != std::string::npos)
      notas_[i]->NomeArqRps = caminho;
    else
      notas_[i]->NomeArq = caminho;
  }
  return true;
}

// Accepts a path or the XML itself and adds one note for each closing tag it recognises. It cuts
// away what precedes the first note, then hands the pieces one by one to LoadFromString. A text
// without a known closing tag adds nothing and returns false.
bool TNotasFiscais::LoadFromLoteNfse(const std::string& arg) {
  std::string texto = arg;
  bool arquivo = false;
  // A long argument is taken as XML at once, without asking the file system about it.
  if (arg.size() < 1024 && std::filesystem::is_regular_file(arg)) {
    std::ifstream f(arg, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    texto = s.str();
    arquivo = true;
  }
  texto = fiscal::ConverterParaUTF8(texto);
  // The tags are searched for in their bare form, "<CompNfse>", so a namespace declaration inside
  // one would hide it. The leading blank belongs to the removed text, otherwise "<CompNfse >"
  // would remain and still not match.
  for (const char* ns : {" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"",
                         " xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\""})
    for (auto p = Procurar(texto, ns); p != std::string::npos; p = Procurar(texto, ns)) texto.erase(p, std::strlen(ns));
  // The order is a priority, not a set: the first entry found wins, wherever it stands in the
  // text. CompNfse comes before Nfse so that an envelope is kept whole instead of being cut at the
  // note inside it. Comparison is case-sensitive, hence the variants.
  static const char* const kTags[] = {"CompNfse", "ComplNfse", "NFS-e", "Nfse", "nfse", "Nota", "NFe", "tbnfd",
                                      "nfs", "nfeRpsNotaFiscal", "notasFiscais", "notaFiscal", "NOTA",
                                      "NOTA_FISCAL", "tcCompNfse"};
  for (const char* t : kTags) {
    const auto p = Procurar(texto, std::string("<") + t + ">");
    if (p != std::string::npos) {
      texto.erase(0, p);
      break;
    }
  }
  const std::size_t antes = notas_.size();
  bool ok = false;
  // Note after note from an offset into the text: no copy of what remains.
  auto branco = [](char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; };
  // For "<Nfse>A</Nfse> <Nfse>B</Nfse></L>" the first closing tag is at 7 and is 7 long, so
  // characters 0 to 13 form the first note. The search goes on at 14, skips the blank, takes the
  // second note from 15 to 28, and ends at "</L>", which holds no known closing tag.
  std::size_t de = 0;
  while (true) {
    while (de < texto.size() && branco(texto[de])) ++de;
    std::size_t fim = std::string::npos, largura = 0;
    for (const char* t : kTags) {
      const std::string f = std::string("</") + t + ">";
      const auto p = Procurar(texto, f, de);
      if (p != std::string::npos) {
        fim = p;
        largura = f.size();
        break;
      }
    }
    if (fim == std::string::npos) break;
    ok = LoadFromString(texto.substr(de, fim + largura - de));
    de = fim + largura;
  }
  const bool deRps = ok && arg.find("-rps.xml") != std::string::npos;
  if (ok)
    for (std::size_t i = antes; i < notas_.size(); ++i) {
      auto& n = *notas_[i];
      if (deRps)
        n.NomeArqRps = arg;
      else if (arquivo)
        n.NomeArq = arg;
      else
        n.NomeArq = owner_->GetNumID(&n.NFSe) + "-nfse.xml";
    }
  return ok;
}

bool TNotasFiscais::GravarXML(const std::string& pathNomeArquivo) {
  std::filesystem::path p(pathNomeArquivo);
  std::string pasta = pathNomeArquivo, nome;
  // An existing directory is a folder even with a dot in its name. Otherwise an extension marks a
  // file: "/x/lote.xml" gives folder "/x" and name "lote.xml", while "/x/notas" is taken whole as
  // the folder.
  if (!pathNomeArquivo.empty() && !std::filesystem::is_directory(p) && p.has_extension()) {
    pasta = p.parent_path().string();
    nome = p.filename().string();
  }
  // Stops at the first note that cannot be saved, leaving the files already written. An empty list
  // counts as success.
  for (std::size_t i = 0; i < notas_.size(); ++i) {
    // One name for several notes would leave only the last one: it names the first only.
    if (!notas_[i]->GravarXML(i == 0 ? nome : "", pasta, txmlNFSe)) return false;
  }
  return true;
}

// Sorts the list itself by number, then searches by halves. Positions used with Items may
// therefore point to other notes afterwards. Among notes with the same number, the stable sort
// makes the one that stood first the result.
TNotaFiscal* TNotasFiscais::FindByRps(const std::string& numRps) {
  if (notas_.empty()) return nullptr;
  auto chave = [](const TNotaFiscal& n) { return static_cast<int>(Numero(n.NFSe.IdentificacaoRps.Numero)); };
  if (ordem_ != 1) {
    std::stable_sort(notas_.begin(), notas_.end(), [&](auto& a, auto& b) { return chave(*a) < chave(*b); });
    // Later searches by the same key skip the sort, which holds only while the numbers of the
    // notes stay unchanged. Adding a note resets the mark; deleting one does not need to, as the
    // rest remain in order.
    ordem_ = 1;
  }
  const int alvo = static_cast<int>(Numero(numRps));
  auto it = std::lower_bound(notas_.begin(), notas_.end(), alvo, [&](auto& n, int v) { return chave(*n) < v; });
  // lower_bound gives the first note not below the target, so equality must still be tested: among
  // 7, 12 and 30, a search for 10 stops at 12 and has to return null.
  return it != notas_.end() && chave(**it) == alvo ? it->get() : nullptr;
}

TNotaFiscal* TNotasFiscais::FindByNFSe(const std::string& numNFSe) {
  if (notas_.empty()) return nullptr;
  // The key stays a long long here, since an NFS-e number such as 202400000000123 does not fit in
  // an int.
  auto chave = [](const TNotaFiscal& n) { return Numero(n.NFSe.Numero); };
  if (ordem_ != 2) {
    std::stable_sort(notas_.begin(), notas_.end(), [&](auto& a, auto& b) { return chave(*a) < chave(*b); });
    ordem_ = 2;
  }
  const long long alvo = Numero(numNFSe);
  auto it = std::lower_bound(notas_.begin(), notas_.end(), alvo, [&](auto& n, long long v) { return chave(*n) < v; });
  return it != notas_.end() && chave(**it) == alvo ? it->get() : nullptr;
}

// The three parts are padded to 14, 5 and 15 characters and joined, so that plain text comparison
// orders by CNPJ or CPF, then series, then number. Series "1" and number "25" become "00001" and
// "000000000000025", hence "025" finds the same note. Punctuation is not removed: the document
// must be passed in the form the note holds.
TNotaFiscal* TNotasFiscais::FindByCnpjCpfSerieRps(const std::string& cnpjCpf, const std::string& serie,
                                                  const std::string& numRps) {
  if (notas_.empty()) return nullptr;
  auto chaveDe = [](const std::string& c, const std::string& s, const std::string& n) {
    return Preencher(c, 14) + Preencher(s, 5) + Preencher(n, 15);
  };
  auto chave = [&](const TNotaFiscal& n) {
    return chaveDe(n.NFSe.Prestador.IdentificacaoPrestador.CpfCnpj, n.NFSe.IdentificacaoRps.Serie,
                   n.NFSe.IdentificacaoRps.Numero);
  };
  if (ordem_ != 3) {
    std::stable_sort(notas_.begin(), notas_.end(), [&](auto& a, auto& b) { return chave(*a) < chave(*b); });
    ordem_ = 3;
  }
  const std::string alvo = chaveDe(cnpjCpf, serie, numRps);
  auto it = std::lower_bound(notas_.begin(), notas_.end(), alvo,
                             [&](auto& n, const std::string& v) { return chave(*n) < v; });
  return it != notas_.end() && chave(**it) == alvo ? it->get() : nullptr;
}

// ---- component ---------------------------------------------------------------------------

TRUDaNFSeX::TRUDaNFSeX() = default;

TRUDaNFSeX::~TRUDaNFSeX() {
  // The callback runs while the component is still whole. The provider then goes before the
  // automatic destruction of the members, some of which, such as the mutex, would otherwise be
  // gone before it.
  if (AoDestruir) AoDestruir();
  provider_.reset();
}

// The static_cast in Configuracoes() relies on this exact type; returning another configuration
// class would make that cast undefined behaviour.
std::unique_ptr<fiscal::TConfiguracoes> TRUDaNFSeX::CriarConfiguracoes() {
  return std::make_unique<TConfiguracoesNFSe>(this);
}

void TRUDaNFSeX::SetStatus(TStatusRUDaNFSe s) {
  if (s == status_) return;
  // Stored before the callback, so a handler that asks for Status() sees the new value. Setting
  // the same status again does not call it.
  status_ = s;
  if (OnStatusChange) OnStatusChange(*this);
}

void TRUDaNFSeX::LerCidades() {
  std::lock_guard<std::recursive_mutex> g(exclusao_);
  CarregarServicosIni(true);
}

void TRUDaNFSeX::SetProvider() {
  std::lock_guard<std::recursive_mutex> g(exclusao_);
  // The old provider is destroyed before the new one is made, so if creation fails the component
  // has none rather than the previous municipality's.
  provider_.reset();
  provider_ = TRUDaNFSeXProviderManager::GetProvider(*this);
  if (!provider_) return;
  auto& conf = Configuracoes();
  // Settings travel both ways: the service-table choice goes from the configuration to the
  // provider, while authentication and available services come from the provider. They are
  // overwritten at each change of provider.
  provider_->ConfigGeral().TabServicosExt = conf.Arquivos().TabServicosExt();
  conf.Geral().Autenticacao = provider_->ConfigGeral().Autenticacao;
  conf.Geral().ServicosDisponibilizados = provider_->ConfigGeral().ServicosDisponibilizados;
}

void TRUDaNFSeX::SetProvedor(TnfseProvedor provedor, TVersaoNFSe versao) {
  std::lock_guard<std::recursive_mutex> g(exclusao_);
  // GetProvider receives only the component, so the choice has to be in the configuration before
  // SetProvider runs. SetProvider locks again, which the recursive mutex allows.
  Configuracoes().Geral().Provedor = provedor;
  Configuracoes().Geral().Versao = versao;
  if (provedor != proNenhum)
    SetProvider();
  else
    provider_.reset();  // no provider means none: nothing goes to the previous one
}

TRUDaNFSeXProvider& TRUDaNFSeX::ExigirProvider() {
  if (!provider_) throw ERUDaNFSeException(kNenhumProvedor);
  return *provider_;
}

// Builds the identifier used in file and attachment names. Number and series are taken as a pair,
// from the NFS-e once it has a number, otherwise from the RPS: RPS "45" of series "1" gives "451".
// For proPadraoNacional the digits of the record's ID come first, and an ID without digits falls
// through to the other rules.
std::string TRUDaNFSeX::GetNumID(const TNFSe* nfse) {
  if (!nfse) throw ERUDaNFSeException("Não foi informado o objeto TNFSe para gerar a chave!");
  const bool temNumero = !nfse->Numero.empty();
  const std::string numero = temNumero ? nfse->Numero : nfse->IdentificacaoRps.Numero;
  const std::string serie = temNumero ? nfse->SeriePrestacao : nfse->IdentificacaoRps.Serie;
  if (Configuracoes().Geral().Provedor == proPadraoNacional) {
    const std::string d = Digitos(nfse->infNFSe.ID);
    if (!d.empty()) return d;
  }
  if (Configuracoes().Arquivos().NomeLongoNFSe)
    return GerarNomeNFSe(Configuracoes().WebServices().UFCodigo(), nfse->DataEmissao,
                         Digitos(nfse->Prestador.IdentificacaoPrestador.CpfCnpj), Numero(numero), 56);
  return numero + serie;
}

std::string TRUDaNFSeX::GerarIntegridade(const std::string& xml) {
  std::string t;
  // Blanks, line breaks and bytes outside ASCII are dropped, so two texts that differ only in
  // layout give the same hash. The access key is added afterwards, unfiltered.
  for (unsigned char c : xml)
    if (c >= '!' && c <= '~') t += static_cast<char>(c);
  t += Configuracoes().Geral().Emitente.WSChaveAcesso;
  return rtl::LowerCase(SSL().CalcHash(t, fiscal::dgstSHA512, fiscal::outHexa, false));
}

std::string TRUDaNFSeX::LinkNFSe(const std::string& numNFSe, const std::string& codVerificacao,
                                 const std::string& chaveAcesso, const std::string& valorServico) {
  std::lock_guard<std::recursive_mutex> g(exclusao_);
  auto& p = ExigirProvider();
  TLinkNFSeParam param;
  // The link code counts from zero: environment 1 becomes 0 and 2 becomes 1.
  param.Ambiente = Configuracoes().WebServices().AmbienteCodigo() - 1;
  param.ProLinkURL = p.ConfigWebServices().Producao.LinkURL;
  param.HomLinkURL = p.ConfigWebServices().Homologacao.LinkURL;
  param.NumNFSe = numNFSe;
  param.CodVerificacao = codVerificacao;
  param.ChaveAcesso = chaveAcesso;
  param.ValorServico = valorServico;
  param.CNPJ = Configuracoes().Geral().Emitente.CNPJ;
  param.InscMun = Configuracoes().Geral().Emitente.InscMun;
  param.xMunicipio = Configuracoes().Geral().xMunicipio();
  // The first note's record builds the link when there is one; an empty list uses a blank record,
  // so the link then rests on the parameters alone.
  if (notas_.Count() > 0) return notas_.Items(0).NFSe.LinkNFSe(&param);
  TNFSe vazio;
  return vazio.LinkNFSe(&param);
}

// A named guard that holds the lock to the end of the enclosing block, so it must stand directly
// in the method's body. The lock is recursive because operations call one another, as
// ConsultarNFSeGenerico calls ConsultarNFSe.
#define NFSE_OPERACAO std::lock_guard<std::recursive_mutex> trava_(exclusao_)

void TRUDaNFSeX::GerarLote(const std::string& lote, int qMaxRps, TmodoEnvio modo) {
  NFSE_OPERACAO;
  // The provider is demanded before Clear, so a refused call leaves the previous response as it
  // was.
  auto& p = ExigirProvider();
  auto& r = webService_.Gerar;
  r.Clear();
  r.NumeroLote = lote;
  r.MaxRps = qMaxRps;
  r.ModoEnvio = modo;
  p.GeraLote();
}

void TRUDaNFSeX::Emitir(const std::string& lote, TmodoEnvio modo, bool imprimir) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& e = webService_.Emite;
  e.Clear();
  e.NumeroLote = lote;
  e.ModoEnvio = modo;
  // From here on the mode is read from the response, not from the argument, so a mode settled by
  // the provider during sending is the one that counts.
  p.Emite();
  // A lot that did not go out (errors before or while sending) is not queried.
  if (Configuracoes().Geral().ConsultaLoteAposEnvio && e.ModoEnvio == meLoteAssincrono && e.Erros.Count() == 0 &&
      (!e.Protocolo.empty() || !e.NumeroLote.empty())) {
    const auto& ws = Configuracoes().WebServices();
    const bool sitLote = p.ConfigGeral().ConsultaSitLote;
    if (sitLote) {
      auto& s = webService_.ConsultaSituacao;
      s.Clear();
      s.Protocolo = e.Protocolo;
      s.NumeroLote = e.NumeroLote;
      Esperar(ws.AguardarConsultaRet);
      // Never less than 1000 between queries, whatever is configured: 300 becomes 1000 and 5000
      // stays.
      const unsigned intervalo = std::max(1000u, ws.IntervaloTentativas());
      int situacao = 0, consultas = 0;
      // Ends when the situation reaches 3 or the configured attempts run out. Answers "2", "2" and
      // "4" with five attempts allowed mean three queries.
      while (situacao < 3 && consultas < ws.Tentativas()) {
        // A provider that asks for this follow-up but has no situation query: the lot has
        // gone out, so the refusal is no failure of the emission; the situation stays 0
        // and the lot query below still runs.
        try {
          p.ConsultaSituacao();
        } catch (const ERUDaNFSeServicoRecusado&) {
          s.Erro("X001", "Serviço não implementado pelo Provedor.");
        }
        // Numero gives 0 for a text with a trailing blank, so without Trim an answer such as "4 "
        // would keep the loop going.
        situacao = static_cast<int>(Numero(rtl::Trim(s.Situacao)));
        ++consultas;
        Esperar(intervalo);
      }
    }
    if (p.ConfigGeral().ConsultaLote) {
      auto& c = webService_.ConsultaLoteRps;
      c.Clear();
      c.Protocolo = e.Protocolo;
      if (p.ConfigMsgDados().UsarNumLoteConsLote) c.NumeroLote = e.NumeroLote;
      // The situation branch has already waited for the lot; only a provider without it needs the
      // delay here.
      if (!sitLote) Esperar(ws.AguardarConsultaRet);
      p.ConsultaLoteRps();
    }
  }
  // Only notes marked as confirmed are handed to the callback. With imprimir false the status
  // still changes and returns to idle, but nothing is printed.
  if (ImprimirNota) {
    SetStatus(stNFSeImprimir);
    for (std::size_t i = 0; i < notas_.Count(); ++i)
      if (imprimir && notas_.Items(i).Confirmada) ImprimirNota(notas_.Items(i));
    SetStatus(stNFSeIdle);
  }
}

void TRUDaNFSeX::ConsultarSituacao(const std::string& protocolo, const std::string& numLote) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultaSituacao;
  r.Clear();
  r.Protocolo = protocolo;
  r.NumeroLote = numLote;
  p.ConsultaSituacao();
}

void TRUDaNFSeX::ConsultarLoteRps(const std::string& protocolo, const std::string& numLote) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultaLoteRps;
  r.Clear();
  r.Protocolo = protocolo;
  r.NumeroLote = numLote;
  p.ConsultaLoteRps();
}

void TRUDaNFSeX::ConsultarNFSePorRps(const std::string& numRps, const std::string& serie, const std::string& tipo,
                                     const std::string& codVerificacao) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultaNFSeporRps;
  r.Clear();
  r.NumeroRps = numRps;
  r.SerieRps = serie;
  r.TipoRps = tipo;
  r.CodigoVerificacao = codVerificacao;
  p.ConsultaNFSeporRps();
}

void TRUDaNFSeX::ConsultarDPSPorChave(const std::string& chave) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultaNFSeporRps;
  r.Clear();
  // Shares the response of the query by RPS: the key travels in NumeroRps, and the series, type
  // and code are not set.
  r.NumeroRps = chave;
  p.ConsultaNFSeporRps();
}

void TRUDaNFSeX::ConsultarNFSe() {
  NFSE_OPERACAO;
  // Nothing is cleared here: the query runs with the filter already in webService_.ConsultaNFSe,
  // which the caller must have filled.
  ExigirProvider().ConsultaNFSe();
}

void TRUDaNFSeX::ConsultarNFSeGenerico(const TInfConsultaNFSe& inf) {
  NFSE_OPERACAO;
  // Clearing has to come before the filter is stored, or it would be wiped with the rest.
  webService_.ConsultaNFSe.Clear();
  webService_.ConsultaNFSe.InfConsultaNFSe = inf;
  ConsultarNFSe();
}

void TRUDaNFSeX::ConsultarNFSePorNumero(const std::string& numero, int pagina) {
  TInfConsultaNFSe i;
  i.tpConsulta = tcPorNumero;
  i.NumeroIniNFSe = i.NumeroFinNFSe = numero;
  i.Pagina = pagina;
  ConsultarNFSeGenerico(i);
}

void TRUDaNFSeX::ConsultarNFSePorFaixa(const std::string& inicial, const std::string& final, int pagina) {
  TInfConsultaNFSe i;
  i.tpConsulta = tcPorFaixa;
  i.NumeroIniNFSe = inicial;
  i.NumeroFinNFSe = final;
  i.Pagina = pagina;
  NFSE_OPERACAO;
  webService_.ConsultaNFSe.Clear();
  webService_.ConsultaNFSe.InfConsultaNFSe = i;
  // Set after Clear, which is why this query does not go through ConsultarNFSeGenerico: the Clear
  // there would come after the method was chosen.
  webService_.ConsultaNFSe.Metodo = tmConsultarNFSePorFaixa;
  ConsultarNFSe();
}

void TRUDaNFSeX::ConsultarNFSePorPeriodo(const rtl::DateTime& inicio, const rtl::DateTime& fim, int pagina,
                                         const std::string& numeroLote, TtpPeriodo tipo) {
  TInfConsultaNFSe i;
  i.tpConsulta = tcPorPeriodo;
  i.DataInicial = inicio;
  i.DataFinal = fim;
  i.tpPeriodo = tipo;
  i.Pagina = pagina;
  i.NumeroLote = numeroLote;
  ConsultarNFSeGenerico(i);
}

void TRUDaNFSeX::ConsultarNFSePorChave(const std::string& chave) {
  TInfConsultaNFSe i;
  i.tpConsulta = tcPorChave;
  i.ChaveNFSe = chave;
  ConsultarNFSeGenerico(i);
}

void TRUDaNFSeX::ConsultarNFSePorPeriodo(TtpConsulta tipoConsulta, TMetodo metodo, const rtl::DateTime& inicio,
                                         const rtl::DateTime& fim, int pagina, TtpPeriodo tipo) {
  TInfConsultaNFSe i;
  i.tpConsulta = tipoConsulta;
  i.DataInicial = inicio;
  i.DataFinal = fim;
  i.tpPeriodo = tipo;
  i.Pagina = pagina;
  NFSE_OPERACAO;
  webService_.ConsultaNFSe.Clear();
  webService_.ConsultaNFSe.InfConsultaNFSe = i;
  webService_.ConsultaNFSe.Metodo = metodo;
  ConsultarNFSe();
}

void TRUDaNFSeX::ConsultarNFSeServicoPrestadoPorPeriodo(const rtl::DateTime& inicio, const rtl::DateTime& fim,
                                                        int pagina, TtpPeriodo tipo) {
  // The first argument, a query type instead of a date, selects the private overload, which also
  // sets the provider's method.
  ConsultarNFSePorPeriodo(tcServicoPrestado, tmConsultarNFSeServicoPrestado, inicio, fim, pagina, tipo);
}

void TRUDaNFSeX::ConsultarNFSeServicoTomadoPorPeriodo(const rtl::DateTime& inicio, const rtl::DateTime& fim,
                                                      int pagina, TtpPeriodo tipo) {
  ConsultarNFSePorPeriodo(tcServicoTomado, tmConsultarNFSeServicoTomado, inicio, fim, pagina, tipo);
}

void TRUDaNFSeX::CancelarNFSe(const TInfCancelamento& inf) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.CancelaNFSe;
  r.Clear();
  r.InfCancelamento = inf;
  r.InfCancelamento.MotCancelamento = LimparMotivo(inf.MotCancelamento);
  // A number that was not given is cut from the key: nine characters from position 21, counted
  // from zero. A key of 30 characters yields its last nine, one of 25 yields four. The min keeps
  // substr from throwing on a key shorter than 21, which yields an empty number.
  if (!r.InfCancelamento.ChaveNFSe.empty() && r.InfCancelamento.NumeroNFSe.empty())
    r.InfCancelamento.NumeroNFSe = r.InfCancelamento.ChaveNFSe.substr(std::min<std::size_t>(21, r.InfCancelamento.ChaveNFSe.size()), 9);
  p.CancelaNFSe();
  if (Configuracoes().Geral().ConsultaAposCancelar && p.ConfigGeral().ConsultaNFSe) {
    const auto canc = r.InfCancelamento;
    auto& c = webService_.ConsultaNFSe;
    c.Clear();
    // Where the provider queries by range, the single note is asked for as a range whose two ends
    // are the same number.
    c.InfConsultaNFSe.tpConsulta = p.ConfigGeral().ConsultaPorFaixa ? tcPorFaixa : tcPorNumero;
    if (p.ConfigGeral().ConsultaPorFaixa) c.Metodo = tmConsultarNFSePorFaixa;
    c.InfConsultaNFSe.NumeroIniNFSe = c.InfConsultaNFSe.NumeroFinNFSe = canc.NumeroNFSe;
    c.InfConsultaNFSe.NumeroLote = canc.NumeroLote;
    c.InfConsultaNFSe.Pagina = 1;
    p.ConsultaNFSe();
  }
}

void TRUDaNFSeX::SubstituirNFSe(const std::string& numNFSe, const std::string& serieNFSe,
                                const std::string& codCancelamento, const std::string& motCancelamento,
                                const std::string& numLote, const std::string& codVerificacao,
                                const std::string& chaveNFSe) {
  NFSE_OPERACAO;
  // The arguments and the list are checked before the provider and the response are touched. The
  // list must already hold the RPS that replaces the cancelled note.
  if (numNFSe.empty()) GerarException("ERRO: Numero da NFS-e não informada");
  if (codCancelamento.empty()) GerarException("ERRO: Código de Cancelamento não informado");
  if (notas_.Count() == 0) GerarException("ERRO: Nenhum RPS adicionado ao Lote");
  auto& p = ExigirProvider();
  auto& r = webService_.SubstituiNFSe;
  r.Clear();
  r.InfCancelamento.NumeroNFSe = numNFSe;
  r.InfCancelamento.SerieNFSe = serieNFSe;
  r.InfCancelamento.CodCancelamento = codCancelamento;
  r.InfCancelamento.MotCancelamento = LimparMotivo(motCancelamento);
  r.InfCancelamento.NumeroLote = numLote;
  r.InfCancelamento.CodVerificacao = codVerificacao;
  r.InfCancelamento.ChaveNFSe = chaveNFSe;
  p.SubstituiNFSe();
}

void TRUDaNFSeX::GerarToken() {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  webService_.GerarToken.Clear();
  p.GerarToken();
}

void TRUDaNFSeX::EnviarEvento(const TInfEvento& inf) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.EnviarEvento;
  r.Clear();
  // Copied field by field so that the reason can be cleaned on the way. A field added to the
  // request has to be added here too, or it will not reach the provider.
  auto& d = r.InfEvento.pedRegEvento;
  const auto& o = inf.pedRegEvento;
  d.tpAmb = o.tpAmb;
  d.verAplic = o.verAplic;
  d.dhEvento = o.dhEvento;
  d.chNFSe = o.chNFSe;
  d.nPedRegEvento = o.nPedRegEvento;
  d.tpEvento = o.tpEvento;
  d.cMotivo = o.cMotivo;
  d.xMotivo = LimparMotivo(o.xMotivo);
  d.chSubstituta = o.chSubstituta;
  p.EnviarEvento();
}

void TRUDaNFSeX::ConsultarEvento(const std::string& chave) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultarEvento;
  r.Clear();
  r.ChaveNFSe = chave;
  r.tpEvento = teNenhum;
  r.nSeqEvento = 0;
  p.ConsultarEvento();
}

void TRUDaNFSeX::ConsultarEvento(const std::string& chave, TtpEvento tipo, int numSeq) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultarEvento;
  r.Clear();
  r.ChaveNFSe = chave;
  r.tpEvento = tipo;
  // A negative number, the default, becomes 0; zero becomes 1; a positive number such as 3 goes
  // through unchanged.
  r.nSeqEvento = numSeq < 0 ? 0 : (numSeq > 0 ? numSeq : 1);
  p.ConsultarEvento();
}

void TRUDaNFSeX::ConsultarDFe(int nsu) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultarDFe;
  r.Clear();
  r.NSU = nsu;
  r.ChaveNFSe.clear();
  p.ConsultarDFe();
}

void TRUDaNFSeX::ConsultarDFe(const std::string& chave) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultarDFe;
  r.Clear();
  // Zero could be a real NSU in the other overload, so -1 marks a query by key.
  r.NSU = -1;
  r.ChaveNFSe = chave;
  p.ConsultarDFe();
}

void TRUDaNFSeX::ConsultarParametros(TParamMunic tipo, const std::string& codigoServico,
                                     const rtl::DateTime& competencia, const std::string& numeroBeneficio) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultarParam;
  r.Clear();
  r.tpParamMunic = tipo;
  // The municipality comes from the configuration, so the caller cannot ask about another one
  // through this method.
  r.CodigoMunicipio = Configuracoes().Geral().CodigoMunicipio();
  r.CodigoServico = codigoServico;
  r.Competencia = competencia;
  r.NumeroBeneficio = numeroBeneficio;
  p.ConsultarParam();
}

void TRUDaNFSeX::ConsultarLinkNFSe(const TInfConsultaLinkNFSe& inf) {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  auto& r = webService_.ConsultaLinkNFSe;
  r.Clear();
  r.InfConsultaLinkNFSe = inf;
  p.ConsultaLinkNFSe();
}

void TRUDaNFSeX::ConsultarSeqRps() {
  NFSE_OPERACAO;
  auto& p = ExigirProvider();
  webService_.ConsultarSeqRps.Clear();
  p.ConsultarSeqRps();
}

}  // namespace nfse
