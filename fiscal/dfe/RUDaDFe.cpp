/*
 * Serves the fiscal document components with settings, saving, mail, schema and service lookups,
 * and time. Settings are created on first use by Configuracoes, which also prepares the SSL
 * object, and the other methods reach them through it. The schema list and the service table are
 * cached in the object after their first reading. Lookups by version take the version wanted in a
 * reference parameter and leave there the one found, so a caller must keep its own copy if it
 * needs both. Failures are thrown, and those of saving go through GerarException, where the log
 * handler may absorb them.
 */
#include "fiscal/dfe/RUDaDFe.h"

#include "fiscal/util/Criptografia.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "fiscal/base/fscAuxiliar.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal {
namespace {

const char* kDeclaracaoUTF8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

bool DeclaraUTF8(const std::string& xml) {
  // Only the first 50 bytes are looked at, and "utf-8" must come after "encoding", so the words
  // further on in the document do not count.
  const std::string inicio = LowerAscii(xml.substr(0, 50));
  const auto enc = inicio.find("encoding");
  return enc != std::string::npos && inicio.find("utf-8", enc) != std::string::npos;
}

// Text not yet UTF-8 is taken as Windows-1252, the code page of the older components.
std::string ParaUTF8(const std::string& s) {
  std::string r;
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {  // a run of ASCII in one append: answers are mostly ASCII
      std::size_t f = i + 1;
      while (f < s.size() && static_cast<unsigned char>(s[f]) < 0x80) ++f;
      r.append(s, i, f - i);
      i = f;
      continue;
    }
    // The high bits of the lead byte give the sequence length: 0xC3 >> 5 is 6, so 2 bytes; 0xE2 >>
    // 4 is 14, so 3; 0xF0 >> 3 is 30, so 4. A byte that cannot start a sequence gives 0 and is
    // converted on its own.
    int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    // The sequence must fit in the text and each following byte must begin with the bits 10. So
    // 0xC3 0xA9 is copied as it is, while a lone 0xE9 followed by a space fails the test and is
    // converted from Windows-1252. Text mixing both encodings comes out as UTF-8 this way.
    bool valido = n > 0 && i + n <= s.size();
    for (int k = 1; valido && k < n; ++k) valido = (static_cast<unsigned char>(s[i + k]) >> 6) == 2;
    if (valido) {
      r.append(s, i, n);
      i += n;
    } else {
      r += ByteCp1252ParaUtf8(c);
      ++i;
    }
  }
  return r;
}

std::string Aspas(const std::string& s) { return "\"" + s + "\""; }

}  // namespace

std::string ConverterParaUTF8(const std::string& conteudoLido) {
  const std::string conteudo = SemMarcaDeOrdem(conteudoLido);
  // Text that declares UTF-8 is believed: its bytes are not checked, and only a byte order mark is
  // removed.
  if (DeclaraUTF8(conteudo)) return conteudo;
  return kDeclaracaoUTF8 + ParaUTF8(conteudo);
}

TRUDaDFe::TRUDaDFe() = default;

void TRUDaDFe::Esperar(unsigned milissegundos) {
  if (milissegundos == 0) return;
  // A handler in Aguardar takes the place of the sleep, so it has to do the waiting itself.
  if (Aguardar)
    Aguardar(milissegundos);
  else
    std::this_thread::sleep_for(std::chrono::milliseconds(milissegundos));
}
TRUDaDFe::~TRUDaDFe() = default;

std::unique_ptr<TConfiguracoes> TRUDaDFe::CriarConfiguracoes() { return std::make_unique<TConfiguracoes>(this); }

TConfiguracoes& TRUDaDFe::Configuracoes() {
  if (!conf_) Iniciar();
  return *conf_;
}

void TRUDaDFe::Iniciar() {
  // conf_ is set before the parts are created, so code that asks for Configuracoes from here on
  // finds the object instead of entering Iniciar again.
  conf_ = CriarConfiguracoes();
  conf_->CriarPartes();
  TConfiguracoes& c = *conf_;
  ssl_.setURLPFX(c.Certificados().URLPFX());
  ssl_.setArquivoPFX(c.Certificados().ArquivoPFX());
  ssl_.setDadosPFX(c.Certificados().DadosPFX());
  ssl_.NameSpaceURI = GetNameSpaceURI();
  ssl_.setNumeroSerie(c.Certificados().NumeroSerie());
  // An empty setting leaves the module the SSL object already has.
  if (!c.Certificados().ModuloPKCS11().empty()) ssl_.ModuloPKCS11 = c.Certificados().ModuloPKCS11();
  ssl_.setSenha(c.Certificados().Senha());
  ssl_.ProxyHost = c.WebServices().ProxyHost();
  ssl_.ProxyPass = c.WebServices().ProxyPass();
  ssl_.ProxyPort = c.WebServices().ProxyPort();
  ssl_.ProxyUser = c.WebServices().ProxyUser();
  ssl_.TimeOut = c.WebServices().TimeOut();
  ssl_.TimeOutPorThread = c.WebServices().TimeOutPorThread();
  ssl_.setSSLCryptLib(c.Geral().SSLCryptLib());
  ssl_.setSSLHttpLib(c.Geral().SSLHttpLib());
  ssl_.setSSLXmlSignLib(c.Geral().SSLXmlSignLib());
  c.Arquivos().IniServicos();  // fixes the default services file name now
  // New settings may point to another service table, so the next lookup has to load it again.
  iniParamsCarregado_ = false;
}

void TRUDaDFe::FazerLog(const std::string& msg, bool& tratado) {
  // The flag starts false and only the log handler can set it, so with no handler an error is
  // never taken as handled.
  tratado = false;
  if (!msg.empty() && OnGerarLog) OnGerarLog(msg, tratado);
}

// Logs the message, with the cause on a second line, and throws unless the handler marked it as
// handled. It can therefore return normally, and callers need a result ready for that case.
void TRUDaDFe::GerarException(const std::string& msg, const std::exception* e) {
  std::string texto = msg;
  if (e) texto += "\r\n" + std::string(e->what());
  bool tratado = false;
  FazerLog("ERRO: " + texto, tratado);
  if (!tratado) throw ERUDaDFeException(texto);
}

bool TRUDaDFe::Gravar(const std::string& nomeArquivo, const std::string& conteudoXML, const std::string& aPath,
                      bool conteudoEhUTF8) {
  try {
    const std::filesystem::path caminho(nomeArquivo);
    const std::string arquivo = caminho.filename().string();
    if (arquivo.empty()) throw ERUDaDFeException("Nome de arquivo não informado");
    std::string pasta = caminho.parent_path().string();
    // The folder in the name wins, then aPath, then the configured saving folder.
    if (pasta.empty()) pasta = aPath;
    if (pasta.empty()) pasta = Configuracoes().Arquivos().PathSalvar();
    pasta = Trim(pasta);
    if (pasta.back() != '/' && pasta.back() != '\\') pasta += '/';
    std::string conteudo = SubstituirTodos(conteudoXML, "<-><->", "");
    // Text the caller vouches for as UTF-8 only receives the missing declaration; any other text
    // is converted byte by byte where needed.
    if (conteudoEhUTF8 && !DeclaraUTF8(conteudo))
      conteudo = kDeclaracaoUTF8 + conteudo;
    else
      conteudo = ConverterParaUTF8(conteudo);
    std::filesystem::create_directories(pasta);
    const std::string destino = pasta + arquivo;
    if (conteudo.empty() && std::filesystem::exists(destino)) return true;
    // Written beside the file and renamed over it: a crash while saving leaves the old
    // file or the new one, never a truncated one.
    const std::string temporario = destino + ".tmp" + std::to_string(NumeroAleatorio(1000000000));
    {
      // This block ends before the rename, so the stream is closed by then; an open file cannot be
      // renamed on some systems.
      std::ofstream f(temporario, std::ios::binary | std::ios::trunc);
      f.write(conteudo.data(), static_cast<std::streamsize>(conteudo.size()));
      // Flushing before the test brings out a full disk here; the stream's destructor would
      // swallow the error and the short file would be renamed over the good one.
      f.flush();
      if (!f) {
        std::error_code ec;
        std::filesystem::remove(temporario, ec);
        throw ERUDaDFeException("Não foi possível gravar " + destino);
      }
    }
    std::error_code ec;
    std::filesystem::rename(temporario, destino, ec);
    if (ec) {
      // The error_code form does not throw, so a failed removal cannot replace the message about
      // the file that was not saved.
      std::filesystem::remove(temporario, ec);
      throw ERUDaDFeException("Não foi possível gravar " + destino);
    }
    return true;
  } catch (const std::exception& e) {
    // The exceptions thrown above also end here and are reported as "Erro ao salvar." plus their
    // own text; false is returned only when the log handler took care of the error.
    GerarException("Erro ao salvar.", &e);
    return false;
  }
}

void TRUDaDFe::EnviarEmail(const std::string& para, const std::string& assunto,
                           const std::vector<std::string>* mensagem, const std::vector<std::string>* cc,
                           const std::vector<std::string>* anexos, const std::string* dadosAnexo,
                           const std::string& nomeArq, const std::vector<std::string>* replyTo,
                           const std::vector<std::string>* bcc) {
  if (!mail_) throw ERUDaDFeException("Componente RUDaMail não associado");
  // The mail object is reused between messages, so the earlier recipients and texts must go before
  // the new ones are added.
  mail_->Clear();
  mail_->AddAddress(para, "");
  mail_->Subject = assunto;
  if (mensagem) {
    std::string corpo;
    for (std::size_t i = 0; i < mensagem->size(); ++i) corpo += (i ? "\r\n" : "") + (*mensagem)[i];
    mail_->Body = corpo;
    // Tags out: each run from the last "<" before a ">" to that ">".
    std::string alt;
    std::size_t i = 0;
    while (i < corpo.size()) {
      const auto fecha = corpo.find('>', i);
      if (fecha == std::string::npos) {
        alt += corpo.substr(i);
        break;
      }
      // Searching back from the ">" takes the nearest "<", so a loose "<" earlier in the text
      // survives: "a < b <b>x</b>" becomes "a < b x".
      const auto abre = corpo.rfind('<', fecha);
      // A ">" with no "<" since the last cut is ordinary text and is kept, as in "5 > 3".
      if (abre == std::string::npos || abre < i) {
        alt += corpo.substr(i, fecha + 1 - i);
      } else {
        alt += corpo.substr(i, abre - i);
      }
      i = fecha + 1;
    }
    mail_->AltBody = alt;
  }
  mail_->ClearAttachments();
  if (dadosAnexo) mail_->AddAttachmentData(*dadosAnexo, nomeArq);
  if (anexos)
    for (const auto& a : *anexos) mail_->AddAttachment(a, "");
  if (cc)
    for (const auto& a : *cc) mail_->AddCC(a, "");
  if (bcc)
    for (const auto& a : *bcc) mail_->AddBCC(a);
  if (replyTo)
    for (const auto& a : *replyTo) mail_->AddReplyTo(a, "");
  mail_->Send(mail_->UseThread);
}

// ---- schemas ------------------------------------------------------------------------

std::string TRUDaDFe::VersaoDoArquivoSchema(const std::string& nomeArquivo) {
  const std::string sep = "_v";
  const auto p = nomeArquivo.find(sep);
  if (p == std::string::npos) return "";
  // For "nfe_v4.00.xsd" the mark is at 3, so the version starts at 5 and ends at the ".xsd" at 9:
  // "4.00". Without ".xsd" everything after the mark is returned.
  const auto ini = p + sep.size();
  const auto fim = nomeArquivo.find(".xsd", ini);
  return nomeArquivo.substr(ini, fim == std::string::npos ? std::string::npos : fim - ini);
}

std::string TRUDaDFe::VersaoParaTexto(double versao) {
  if (versao <= 0) return "";
  // Working in rounded hundredths hides the binary error of the double and keeps two decimals: 3.1
  // becomes 310 and then "3.10", 4 becomes "4.00".
  const long centesimos = std::lround(versao * 100);
  const long resto = centesimos % 100;
  return std::to_string(centesimos / 100) + "." + (resto < 10 ? "0" : "") + std::to_string(resto);
}

double TRUDaDFe::TextoParaVersao(const std::string& texto) {
  std::string t = Trim(texto);
  std::replace(t.begin(), t.end(), ',', '.');
  // The last separator is the decimal one and earlier ones are dropped: "1.234,50" turns into
  // "1.234.50", then "1234.50".
  const auto ultimo = t.rfind('.');
  if (ultimo != std::string::npos) {
    std::string antes = t.substr(0, ultimo);
    std::erase(antes, '.');
    t = antes + t.substr(ultimo);
  }
  if (t.empty()) return 0;
  // Read without the locale: digits, one point, digits.
  double inteiro = 0, fracao = 0, escala = 1;
  bool ponto = false;
  std::size_t i = 0;
  if (t[0] == '-' || t[0] == '+') i = 1;
  if (i >= t.size()) return 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      ponto = true;
    } else if (c >= '0' && c <= '9') {
      if (ponto) {
        escala /= 10;
        // Each decimal digit weighs a tenth of the one before: "3.10" adds 1 x 0.1 and 0 x 0.01.
        // The sum may be off by a tiny binary error, which is why the comparisons by version allow
        // 1e-9.
        fracao += (c - '0') * escala;
      } else {
        inteiro = inteiro * 10 + (c - '0');
      }
    } else {
      // Any other character makes the whole text 0, which the searches below treat as no version.
      return 0;
    }
  }
  const double v = inteiro + fracao;
  return t[0] == '-' ? -v : v;
}

// Returns the path of the schema for this version or the nearest lower one, and puts its version
// in versao; with none suitable the path is empty and versao becomes 0.
std::string TRUDaDFe::LocalizarSchema(const std::string& nomeSchema, double& versao) {
  if (nomeSchema.empty()) return "";
  const std::string pasta = Configuracoes().Arquivos().PathSchemas();
  // The list belongs to one folder and is read again when the setting changes; files added later
  // to the same folder are not noticed.
  if (pasta != pathSchemas_) {
    listaDeSchemas_.clear();
    pathSchemas_ = pasta;
  }
  if (listaDeSchemas_.empty()) {
    std::error_code ec;
    // With the error code a missing folder just yields no entries, and the exception below then
    // names it.
    for (const auto& e : std::filesystem::directory_iterator(pathSchemas_, ec)) {
      const std::string nome = e.path().filename().string();
      if (nome.size() >= 4 && nome.compare(nome.size() - 4, 4, ".xsd") == 0) listaDeSchemas_.push_back(nome);
    }
    if (listaDeSchemas_.empty())
      throw ERUDaDFeException("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pathSchemas_);
    std::sort(listaDeSchemas_.begin(), listaDeSchemas_.end());
  }
  // Version 0 asks for the name without a version, such as "nome.xsd"; this exact match ignores
  // case.
  const std::string exato = nomeSchema + (versao != 0 ? "_v" + VersaoParaTexto(versao) : "") + ".xsd";
  std::string escolhido;
  double encontrada = 0;
  for (const auto& n : listaDeSchemas_)
    if (SameTextAscii(n, exato)) {
      escolhido = n;
      encontrada = versao;
      break;
    }
  if (escolhido.empty() && versao > 0) {
    const std::string prefixo = nomeSchema + "_v";
    for (const auto& n : listaDeSchemas_) {
      if (n.rfind(prefixo, 0) != 0) continue;
      const double v = TextoParaVersao(VersaoDoArquivoSchema(n));
      // Keeps the highest version not above the one wanted: for 4.00 with files of 3.10 and 4.01,
      // the 3.10 one is chosen.
      if (v > 0 && v > encontrada && v <= versao + 1e-9) {
        encontrada = v;
        escolhido = n;
      }
    }
  }
  versao = encontrada;
  return escolhido.empty() ? "" : pathSchemas_ + escolhido;
}

// ---- service tables -----------------------------------------------------------------

void TRUDaDFe::CarregarServicosIni(bool apenasSeNecessario) {
  if (apenasSeNecessario && iniParamsCarregado_) return;
  auto& ws = Configuracoes().WebServices();
  // LerParams runs only while Params is empty, so even a forced load parses again the lines
  // already there rather than replacing them.
  if (ws.Params.empty()) ws.LerParams();
  std::string texto;
  for (const auto& l : ws.Params) texto += l + "\n";
  iniParams_.Carregar(texto);
  iniParamsCarregado_ = true;
}

void TRUDaDFe::LerServicoChaveDeParams(const std::string& nomeSessao, const std::string& nomeServico,
                                       double& versao, std::string& url) {
  url.clear();
  double encontrada = 0;
  CarregarServicosIni(true);
  // A missing section leaves versao untouched, unlike a section without a suitable key, which sets
  // it to 0.
  if (!iniParams_.SecaoExiste(nomeSessao)) return;
  const std::string prefixo = UpperAscii(nomeServico + "_");
  const std::string exata = prefixo + (versao > 0 ? VersaoParaTexto(versao) : std::string("0.00"));
  std::string chave;
  if (!iniParams_.Valor(nomeSessao, exata).empty()) {
    encontrada = versao;
    chave = exata;
  } else {
    for (const auto& k : iniParams_.Chaves(nomeSessao)) {
      const std::string K = UpperAscii(k);
      if (K.rfind(prefixo, 0) != 0) continue;
      const double v = TextoParaVersao(K.substr(prefixo.size()));
      // Same choice as for the schemas: with keys ending in _3.10 and _4.01 and 4.00 wanted, the
      // 3.10 key gives the address.
      if (v > encontrada && v <= versao + 1e-9) {
        encontrada = v;
        chave = k;
      }
    }
  }
  versao = encontrada;
  // With no versioned key the plain service name is tried, so an address can be found while versao
  // is 0.
  url = encontrada > 0 ? iniParams_.Valor(nomeSessao, chave) : iniParams_.Valor(nomeSessao, nomeServico);
}

void TRUDaDFe::LerDeParams(const std::string& nomeSessao, const std::string& nomeServico, double& versao,
                           std::string& servico) {
  LerServicoChaveDeParams(nomeSessao, nomeServico, versao, servico);
}

void TRUDaDFe::LerServicoDeParams(const std::string& modeloDFe, const std::string& uf,
                                  TfscTipoAmbiente tipoAmbiente, const std::string& nomeServico, double& versao,
                                  std::string& url, std::string& servico, std::string& soapAction) {
  if (modeloDFe.empty()) throw ERUDaDFeException("ModeloDFe não pode ser vazio");
  if (uf.empty()) throw ERUDaDFeException("UF não pode ser vazia");
  CarregarServicosIni(true);
  const std::string recurso = Configuracoes().WebServices().ResourceName;
  // The section name joins model, state and environment, as in "NFe_SP_P" for production and
  // "NFe_SP_H" otherwise.
  std::string secao = modeloDFe + "_" + uf + "_" + (tipoAmbiente == taProducao ? "P" : "H");
  // The lookups overwrite v, so versao keeps the version asked for until the end, for use in each
  // redirected section and in the schema search.
  double v = versao;
  auto lerSecao = [&](const std::string& s) {
    url.clear();
    servico.clear();
    soapAction.clear();
    LerServicoChaveDeParams(s, nomeServico, v, url);
    const std::string wsdl = iniParams_.Valor(s, "WSDL");
    // WSDL and SoapAction name other sections where the service is looked up again, starting from
    // the version the preceding lookup left in v.
    if (!wsdl.empty()) LerDeParams(wsdl, nomeServico, v, servico);
    const std::string acao = iniParams_.Valor(s, "SoapAction");
    if (!acao.empty()) LerDeParams(acao, nomeServico, v, soapAction);
  };
  lerSecao(secao);
  std::string visitadas;
  // A section without an address may send the search to another through its "Usar" key; the chain
  // is followed until one has the address or an exception ends it.
  while (url.empty()) {
    if (!secao.empty()) {
      if (UpperAscii(visitadas).find(UpperAscii(secao)) != std::string::npos)
        throw ERUDaDFeException("Redirecionamento circular detectado: Sessão " + Aspas(secao) + " no arquivo " +
                                Aspas(recurso));
      // Each section passed is remembered, because two sections that refer to each other would
      // otherwise keep the loop running forever.
      visitadas += ";" + secao;
    }
    if (!iniParams_.SecaoExiste(secao))
      throw ERUDaDFeException("Sessão " + Aspas(secao) + ", não encontrada no arquivo " + Aspas(recurso));
    const std::string usar = iniParams_.Valor(secao, "Usar");
    if (usar.empty())
      throw ERUDaDFeException("URL para o serviço " + Aspas(nomeServico) + " não encontrada na sessão " +
                              Aspas(secao) + " no arquivo " + Aspas(recurso));
    secao = usar;
    // The failed lookup may have left 0 in v, so the next section starts again from the version
    // wanted.
    v = versao;
    lerSecao(secao);
  }
  const std::string schema = SchemaDoServico(nomeServico);
  if (!schema.empty()) {
    // When the service has a schema, its version takes precedence over the one in the table, so
    // the document is written in a version it can be validated against. The search starts from the
    // version asked for, not from v.
    double vs = versao;
    LocalizarSchema(schema, vs);
    if (vs > 0) v = vs;
  }
  // When neither the table nor the schemas gave a version, the caller's own stays.
  if (v > 0) versao = v;
}

void TRUDaDFe::LerServicoDeParams(const std::string& modeloDFe, const std::string& uf,
                                  TfscTipoAmbiente tipoAmbiente, const std::string& nomeServico, double& versao,
                                  std::string& url) {
  std::string servico, acao;
  LerServicoDeParams(modeloDFe, uf, tipoAmbiente, nomeServico, versao, url, servico, acao);
}

double TRUDaDFe::LerVersaoDeParams(const std::string& modeloDFe, const std::string& uf,
                                   TfscTipoAmbiente tipoAmbiente, const std::string& nomeServico,
                                   double versaoBase) {
  std::string url;
  double v = versaoBase;
  // The address is resolved too and then dropped, so a service without one throws here even though
  // only the version is wanted.
  LerServicoDeParams(modeloDFe, uf, tipoAmbiente, nomeServico, v, url);
  return v;
}

std::string TRUDaDFe::LerURLDeParams(const std::string& modeloDFe, const std::string& uf,
                                     TfscTipoAmbiente tipoAmbiente, const std::string& nomeServico,
                                     double versaoBase) {
  std::string url;
  double v = versaoBase;
  LerServicoDeParams(modeloDFe, uf, tipoAmbiente, nomeServico, v, url);
  return url;
}

rtl::DateTime DataHoraAtualFusoConfigurado(TRUDaDFe& componente) {
  auto& ws = componente.Configuracoes().WebServices();
  const rtl::DateTime agora = rtl::DateTime::now();
  if (ws.TimeZoneConf.ModoDeteccao() == tzSistema) return agora;
  // The component's zone settings are copied to the global ones before the calls below, and they
  // remain there after the return.
  TimeZoneConfGlobal().Assign(ws.TimeZoneConf);
  auto minutos = [](const std::string& fuso) {
    // "-03:00" as signed minutes
    if (fuso.size() < 6) return 0;
    // "-03:00" has its hours at 1 and minutes at 4: 3 x 60 + 0 = 180, made -180 by the sign. A
    // text shorter than 6 characters counts as no offset.
    const int m = std::stoi(fuso.substr(1, 2)) * 60 + std::stoi(fuso.substr(4, 2));
    return fuso[0] == '-' ? -m : m;
  };
  const int alvo = minutos(FusoHorarioDaUF(ws.UF(), agora));
  const int sistema = minutos(FusoHorarioSistema());
  // The serial counts days, so the difference in minutes is divided by 1440. With the state at
  // -240 and the system at -180 it is -60 / 1440, and 10:00 becomes 09:00.
  const double serial = agora.toSerial() + (alvo - sistema) / 1440.0;
  return rtl::DateTime::fromSerial(serial);
}

}  // namespace fiscal
