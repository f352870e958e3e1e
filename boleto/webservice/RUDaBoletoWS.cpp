/*
 * Runs the exchange with a bank: TBoletoWS obtains a writer and a reader for it, the writer builds
 * and sends the request, and the reader interprets the answer copied into it. SetBanco has to run
 * before sending, because the initial writer is the base class, whose methods raise, and there is
 * no reader yet. The HTTP code lives in the reader, where ExecutaERegistra looks to judge success.
 * The driver also keeps the list of secrets that DoLog masks. A title whose request may have gone
 * out without an answer is marked, and the mark blocks a second registration.
 */
#include "boleto/webservice/RUDaBoletoWS.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include "boleto/webservice/RUDaBoletoWSPares.h"
#include "boleto/webservice/RUDaOAuth.h"
#include "platform/secrets/secrets.h"

namespace boleto::ws {

// --- reader and writer bases ------------------------------------------------------------

void TRetornoEnvioClass::NaoImplementado(const char* metodo) const {
  // NomeClasse is virtual, so the message names the derived class when that class overrides it.
  throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Metodo " + metodo + " nao Implementado ");
}
// The [[noreturn]] helper is what allows these bool functions to have no return statement.
bool TRetornoEnvioClass::LerListaRetorno() { NaoImplementado("LerListaRetorno"); }
bool TRetornoEnvioClass::LerRetorno(TRUDaBoletoRetornoWS&) { NaoImplementado("LerRetorno"); }
bool TRetornoEnvioClass::RetornoEnvio(int) { NaoImplementado("Retorno Envio"); }

// Members are built in declaration order, so http_ already exists when TOAuth receives it.
TBoletoWSClass::TBoletoWSClass(TBoletoWS& driver)
    : driver_(driver), oauth_(std::make_unique<TOAuth>(http_, driver.Boleto(), &driver)) {}
// Defined here because the header merely forward-declares TOAuth, and unique_ptr needs the
// complete type to delete it.
TBoletoWSClass::~TBoletoWSClass() = default;

void TBoletoWSClass::NaoImplementado(const char* metodo) const {
  throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Metodo " + metodo + " nao Implementado ");
}
void TBoletoWSClass::OperacaoNaoImplementada() const {
  throw ERUDaBoletoWSException(std::string(NomeClasse()) + "Operação " + OperacaoToString(Operacao()) +
                               " nao Implementado para este Banco");
}
std::string TBoletoWSClass::GerarRemessa() { NaoImplementado("Gerar Remessa"); }
bool TBoletoWSClass::Enviar() { NaoImplementado("Enviar"); }
TRUDaBoleto& TBoletoWSClass::Boleto() const { return driver_.Boleto(); }

std::string TBoletoWSClass::Endereco(const std::string& nome, const std::string& padrao) const {
  const auto& e = Config().ParametrosBancos;
  const auto it = e.find(nome);
  // A setting that is present but empty counts as not set.
  if (it != e.end() && !it->second.empty()) return it->second;
  if (padrao.empty()) throw ERUDaBoletoWSException("Endereço do serviço do banco não configurado: " + nome);
  return padrao;
}

// Needs a reader in place, and `executar` must leave the HTTP code in it and the answer in
// RetornoWS. With ultimoSucesso 201, a 200 or 201 passes and a 204 counts as failure.
bool TBoletoWSClass::ExecutaERegistra(int ultimoSucesso, const std::function<void()>& executar) {
  TRetornoEnvioClass& leitor = *driver_.RetornoBanco();
  // Captures by reference, so the code and text are read after the request has run, not when the
  // lambda is made.
  auto registrar = [&] {
    const bool ok = leitor.HTTPResultCode >= 200 && leitor.HTTPResultCode <= ultimoSucesso;
    if (ok) {
      driver_.DoLog("Retorno Envio: " + RetornoWS);
    } else {
      std::string l = "Retorno Envio: HTTPCode=" + std::to_string(leitor.HTTPResultCode);
      if (leitor.CodRetorno > 0) l += "\r\nErrorCode=" + std::to_string(leitor.CodRetorno);
      driver_.DoLog(l + "\r\nResult=" + RetornoWS);
    }
    return ok;
  };
  try {
    executar();
  } catch (...) {
    registrar();
    // A bare rethrow keeps the exception's type, which EnviarTitulo needs to recognise a
    // TransferError.
    throw;
  }
  return registrar();
}

void TBoletoWSClass::AplicarCertificados() {
  const TRUDaWebService& c = Config();
  http_.DefinirIdentidade(c.Certificado(), c.ChavePrivada(), c.ArquivoCRT, c.ArquivoKEY);
}

void TBoletoWSClass::AplicarProxy() {
  const TRUDaWebService& c = Config();
  http_.ProxyHost = c.ProxyHost;
  http_.ProxyPort = c.ProxyPort;
  http_.ProxyUser = c.ProxyUser;
  http_.ProxyPass = c.ProxyPass;
  // Registers the proxy password before later log lines are written, so DoLog can mask it.
  driver_.Segredo(c.ProxyPass);
  // Zero means not configured and leaves the client's own time-out alone.
  if (c.TimeOut != 0) http_.TimeOut = c.TimeOut;
  http_.ArquivoCAs = c.ArquivoCAs;
}

std::string TBoletoWSClass::EnderecoHomologacao(const std::string& nome) const {
  const auto& e = Config().ParametrosBancos;
  const auto it = e.find(nome);
  if (it == e.end() || it->second.empty())
    throw ERUDaBoletoWSException("Endereço de homologação do banco não configurado (" + nome +
                                 "): o envio em homologação não vai para o endereço de produção");
  return it->second;
}

void PreencherCodigoMora(TRUDaTitulo& t) {
  // A code already set on the title wins over the derived one.
  if (!t.CodigoMora().empty()) return;
  switch (t.CodigoMoraJuros) {
    case TRUDaCodigoJuros::cjValorDia: t.SetCodigoMora("1"); break;
    case TRUDaCodigoJuros::cjTaxaMensal: t.SetCodigoMora("2"); break;
    case TRUDaCodigoJuros::cjIsento: t.SetCodigoMora("3"); break;
    default: break;
  }
}

// --- log ------------------------------------------------------------------------------

std::string MascararSegredos(const std::string& linha, const std::vector<std::string>& segredos) {
  std::string s = linha;
  // Known values go first, wherever they stand; the patterns below then catch credentials
  // recognisable by the name beside them.
  for (const auto& v : segredos) {
    // Very short values would blank out ordinary text that happens to contain them. Segredo
    // applies the same limit.
    if (v.size() < 4) continue;
    // The search resumes after the four asterisks: in "key=abcdef&x" the secret is found at 4 and
    // the search goes on at 8, the "&". Without that step, a secret that is itself "****" would
    // loop forever.
    for (std::size_t p = s.find(v); p != std::string::npos; p = s.find(v, p + 4)) s.replace(p, v.size(), "****");
  }
  // Group 1 keeps the name and colon and the rest of the line is masked: "Authorization: Basic
  // abc" becomes "Authorization: ****". Being static, the patterns are compiled once.
  static const std::regex cabecalho(R"(((?:Authorization|Proxy-Authorization|token|x-api-key|api-key|client_secret|x-itau-apikey|cooperativa-token)\s*:\s*)[^\r\n]*)",
                                    std::regex::icase);
  // An escaped quote inside the value does not end it. The match includes the closing quote, so
  // the replacement has to write it back.
  static const std::regex membro(R"re(("(?:access_token|refresh_token|id_token|token|client_secret|password|senha)"\s*:\s*")(?:[^"\\]|\\.)*")re",
                                 std::regex::icase);
  // The name must start the text or follow "&", "?" or white space, so "barcode=1" is not taken
  // for "code=1".
  static const std::regex form(R"(((?:^|[&?\s])(?:client_secret|password|senha|access_token|refresh_token|code)=)[^&\s]*)",
                               std::regex::icase);
  // \2 requires the closing tag to carry the opening tag's name; group 3 puts that closing tag
  // back.
  static const std::regex xml(R"((<(token|senha|chave|convenio)>)[^<]*(</\2>))", std::regex::icase);
  s = std::regex_replace(s, cabecalho, "$1****");
  s = std::regex_replace(s, membro, "$1****\"");
  s = std::regex_replace(s, form, "$1****");
  s = std::regex_replace(s, xml, "$1****$3");
  return s;
}

void TBoletoWS::Segredo(const std::string& valor) {
  if (valor.size() < 4) return;
  // Registering the same value again, as repeated AplicarProxy calls do, adds nothing.
  for (const auto& s : segredos_)
    if (s == valor) return;
  segredos_.push_back(valor);
}

void TBoletoWS::DoLog(const std::string& linha) {
  bool tratado = false;
  auto& arq = boleto_.Configuracoes().Arquivos;
  // Nobody reads the line: it is not masked either.
  if (!arq.OnGravarLog && (!arq.LogRegistro || arqLog_.empty())) return;
  // Masking comes before both outputs, so the handler also receives the masked line.
  const std::string mascarada = MascararSegredos(linha, segredos_);
  if (arq.OnGravarLog) arq.OnGravarLog(mascarada, tratado);
  // The file needs a path plus either LogRegistro or a handler that set `tratado`.
  if (!(tratado || arq.LogRegistro) || arqLog_.empty()) return;
  try {
    const std::string texto = FormatDateTime(boleto_.Agora(), "dd/mm/yy hh:nn:ss") + ":" +
                              IntZero(boleto_.Agora().time.msec, 3) + " - " + mascarada + "\n";
    // The log holds request bodies: only its owner reads it.
    const int fd = ::open(arqLog_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A log that can't be opened is given up silently, so it doesn't interrupt the sending.
    if (fd < 0) return;
    std::size_t feito = 0;
    while (feito < texto.size()) {
      // write may accept fewer bytes than asked; the loop sends the remainder and gives up on an
      // error.
      const ssize_t n = ::write(fd, texto.data() + feito, texto.size() - feito);
      if (n <= 0) break;
      feito += static_cast<std::size_t>(n);
    }
    ::close(fd);
  } catch (...) {
  }
}

// --- driver ---------------------------------------------------------------------------

TBoletoWS::TBoletoWS(TRUDaBoleto& boleto) : boleto_(boleto) {
  namespace fs = std::filesystem;
  const auto& arq = boleto.Configuracoes().Arquivos;
  const std::string pasta = Trim(arq.PathGravarRegistro);
  // The error_code overloads report failure without raising; a folder that can't be made just
  // leaves arqLog_ empty.
  std::error_code ec;
  if (!pasta.empty()) {
    if (arq.LogRegistro && !fs::exists(pasta, ec)) fs::create_directories(pasta, ec);
    // The log stays in its configured folder; without one nothing is written (never the
    // current folder).
    if (fs::is_directory(pasta, ec)) arqLog_ = (fs::path(pasta) / "ArqBoletoWS.log").string();
  }
  // Gives Enviar a writer to call even when no bank has been chosen.
  writer_ = std::make_unique<TBoletoWSClass>(*this);
}

TBoletoWS::~TBoletoWS() = default;

void TBoletoWS::SetBanco(TRUDaTipoCobranca banco) {
  if (banco == banco_) return;
  writer_.reset();
  reader_.reset();
  // Upper-casing makes "v2" and "V2" select the same pair.
  Par par = CriarPar(*this, banco, UpperCase(boleto_.Configuracoes().WebService.VersaoDF));
  writer_ = std::move(par.escritor);
  reader_ = std::move(par.leitor);
  banco_ = banco;
}

bool TBoletoWS::EnviarTitulo(int indice) {
  TRUDaTitulo* t = writer_->Titulo;
  const TOperacao op = boleto_.Configuracoes().WebService.Operacao;
  // Registering again could create a second slip if the bank did take the first, so the mark has
  // to be lifted by a query.
  if (t && op == TOperacao::tpInclui && t->RetornoWeb().ResultadoIncerto)
    throw ERUDaBoletoWSException("O registro anterior do título " + t->NossoNumero() +
                                 " ficou sem resposta do banco: consulte o título antes de registrá-lo de novo");
  // Stays outside the try: a failure while building has sent nothing and must not mark the title.
  const std::string corpo = writer_->GerarRemessa();
  bool ok;
  try {
    ok = writer_->Enviar();
  } catch (const net::TransferError& e) {
    // Sent (or maybe sent) and no answer: the bank may have taken it. A refused TLS
    // handshake or a local failure sent nothing.
    const bool nadaEnviado = e.kind() == net::TransferError::Kind::Tls || e.kind() == net::TransferError::Kind::Local;
    if (t && !nadaEnviado) t->RetornoWeb().ResultadoIncerto = true;
    throw;
  }
  retornoWS_ = writer_->RetornoWS;
  reader_->RetWS = retornoWS_;
  if (t) reader_->EnvWS = corpo;
  const bool lido = reader_->RetornoEnvio(indice);
  // Reached when Enviar returned without raising. A detail query then lifts the mark, and so does
  // a registration with a success code.
  if (t && (op == TOperacao::tpConsultaDetalhe || (ok && op == TOperacao::tpInclui))) t->RetornoWeb().ResultadoIncerto = false;
  // Needs both a success code and an answer the reader accepted.
  return ok && lido;
}

bool TBoletoWS::Enviar() {
  // Runs outside the try, so a failure to choose the bank is not logged below.
  SetBanco(boleto_.Banco().TipoCobranca());
  try {
    if (!reader_) writer_->GerarRemessa();  // the abstract writer refuses
    auto& lista = boleto_.ListadeBoletos();
    if (lista.Count() > 0) {
      bool todos = true;
      for (int i = 0; i < lista.Count(); ++i) {
        writer_->Titulo = &lista[i];
        // A false result doesn't stop the loop: if the second of three titles fails, the third is
        // still sent and the total is false. An exception does end it, leaving later titles
        // unsent.
        if (!EnviarTitulo(i)) todos = false;
      }
      return todos;
    }
    // With no titles, tpConsulta alone makes sense; other operations return false with nothing
    // sent.
    if (boleto_.Configuracoes().WebService.Operacao == TOperacao::tpConsulta) {
      writer_->Titulo = nullptr;
      return EnviarTitulo(0);
    }
    return false;
  } catch (const std::exception& e) {
    // Without a code or message from the reader, the exception text is all there is to log.
    if (!reader_ || (reader_->CodRetorno == 0 && Trim(reader_->Msg).empty()))
      DoLog(std::string("Falha Envio: ") + e.what());
    else
      DoLog("Erro Envio: " + std::to_string(reader_->CodRetorno) + "\r\n" + reader_->Msg + "\r\n" + e.what());
    throw;
  }
}

void AssociarRegistroOnline(TRUDaBoleto& boleto) {
  boleto.CriarBoletoWS = [](TRUDaBoleto& b) -> std::unique_ptr<TBoletoWSDriver> { return std::make_unique<TBoletoWS>(b); };
}

}  // namespace boleto::ws
