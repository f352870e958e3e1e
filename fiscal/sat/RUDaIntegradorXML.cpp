/*
 * Carries a command to the Integrador as a file and brings its answer back. Enviar builds a
 * general command from NomeComponente, NomeMetodo and Parametros, while the payment calls pass
 * ready XML through the Pagamento template; both take a number from GerarNumeroSessao and meet in
 * EnviaComando. That method writes the file, polls ProcurarResposta until an answer with the same
 * number turns up, and leaves the outcome in resposta_, erro_, erroTimeout_ and
 * integradorResposta_ until the next command clears them. Logs and backup copies get masked text,
 * but the command file carries the real values.
 */
#include "fiscal/sat/RUDaIntegradorXML.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "fiscal/sat/fscRede.h"
#include "fiscal/util/Criptografia.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscGerador.h"
#include "fiscal/xml/fscLeitor.h"
#include "platform/os/paths.h"

namespace fiscal::sat {
namespace fs = std::filesystem;

// The count starts at an unspecified point, so its values are good only for differences; unlike
// the wall clock it does not jump when the system time is changed during a wait.
std::chrono::milliseconds TRelogioIntegrador::Monotonico() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch());
}
void TRelogioIntegrador::Dormir(std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }

namespace {

// Built on first use and shared by the objects whose Relogio is null.
TRelogioIntegrador& RelogioSistema() {
  static TRelogioIntegrador r;
  return r;
}

// The word selects the layout: "data" gives eight digits, "datahora" fourteen and "hora" six, so
// 14:07:09 becomes 140709. Any other word, such as "log", gives the readable form with
// milliseconds.
std::string Formatar(const rtl::DateTime& d, const char* formato) {
  char b[40];
  if (std::string(formato) == "data")
    std::snprintf(b, sizeof b, "%04d%02d%02d", d.date.year, d.date.month, d.date.day);
  else if (std::string(formato) == "datahora")
    std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", d.date.year, d.date.month, d.date.day, d.time.hour,
                  d.time.minute, d.time.second);
  else if (std::string(formato) == "hora")
    std::snprintf(b, sizeof b, "%02d%02d%02d", d.time.hour, d.time.minute, d.time.second);
  else
    std::snprintf(b, sizeof b, "%02d/%02d/%02d %02d:%02d:%02d:%03d", d.date.day, d.date.month, d.date.year % 100,
                  d.time.hour, d.time.minute, d.time.second, d.time.msec);
  return b;
}

std::string ComExtensao(const std::string& caminho, const char* ext) {
  fs::path p(caminho);
  p.replace_extension(ext);
  return p.string();
}

// A path of the settings, written with either separator.
std::string Caminho(const std::string& pasta, const std::string& nome) {
  // The name is appended without a separator, so the folder must already end in one, as comBarra
  // leaves it.
  std::string p = pasta;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p + nome;
}

// The ok flag tells a file that could not be opened from one that is empty, since both return
// empty text.
std::string LerArquivo(const std::string& arq, bool& ok) {
  std::ifstream f(arq, std::ios::binary);
  ok = static_cast<bool>(f);
  if (!ok) return "";
  std::stringstream ss;
  ss << f.rdbuf();
  std::string t = ss.str();
  // A UTF-8 mark is dropped, and a UTF-16 text is converted after skipping its two-byte mark, so
  // the XML reader gets UTF-8 in both cases.
  if (t.rfind("\xEF\xBB\xBF", 0) == 0) t.erase(0, 3);
  else if (t.rfind("\xFF\xFE", 0) == 0) t = Utf16ParaUtf8(std::string_view(t).substr(2), false);
  return t;
}

}  // namespace

std::string MascararComandoIntegrador(const std::string& xml) {
  std::string r = xml;
  for (const char* nome : {"codigoDeAtivacao", "novoCodigo", "confNovoCodigo", "chaveAcessoValidador"}) {
    // The mask depends on Nome being directly followed by Valor and on the exact case of the name,
    // so a change in how the pairs are written has to be carried over here.
    const std::string marca = std::string("<Nome>") + nome + "</Nome><Valor>";
    for (std::size_t p = r.find(marca); p != std::string::npos; p = r.find(marca, p + 1)) {
      const std::size_t ini = p + marca.size();
      const std::size_t fim = r.find("</Valor>", ini);
      if (fim == std::string::npos) break;
      // The eight asterisks are fixed, so the masked text does not show the length of the value.
      r.replace(ini, fim - ini, "********");
    }
  }
  return MascararSenhasRede(r);
}

TRUDaIntegradorXML::TRUDaIntegradorXML()
    : pastaInput_((os::windowsProgramFolder("C:\\Integrador\\Input\\") / "").string()),
      pastaOutput_((os::windowsProgramFolder("C:\\Integrador\\Output\\") / "").string()) {}

TRelogioIntegrador& TRUDaIntegradorXML::relogio() { return Relogio ? *Relogio : RelogioSistema(); }

// An empty folder stays empty; "C:\In" becomes "C:\In\", and a path that already ends in either
// separator is only trimmed.
std::string TRUDaIntegradorXML::comBarra(const std::string& v) {
  std::string t = Trim(v);
  if (!t.empty() && t.back() != '\\' && t.back() != '/') t += '\\';
  return t;
}

void TRUDaIntegradorXML::DoLog(const std::string& linhaIn) {
  // Masking comes first, so the OnGravarLog handler also gets the masked line. A handler that sets
  // tratado keeps the line out of the file.
  const std::string linha = MascararComandoIntegrador(linhaIn);
  bool tratado = false;
  if (OnGravarLog) OnGravarLog(linha, tratado);
  if (tratado || ArqLOG.empty()) return;
  std::ofstream f(ArqLOG, std::ios::app | std::ios::binary);
  if (f) f << Formatar(relogio().Agora(), "log") << " - " << linha << "\r\n";
}

// Returns the message unchanged so that logging fits inside the throw expression; the class name
// goes only to the log.
std::string TRUDaIntegradorXML::Falhar(const std::string& classe, const std::string& m) {
  DoLog(classe + ": " + m);
  return m;
}

int TRUDaIntegradorXML::GerarNumeroSessao() {
  // Reloads when ArqSessoes has changed since the last load. The separate flag is needed for an
  // empty path, which would otherwise look as if it had already been loaded.
  if (!sessoesLidas_ || sessoesCarregadas_ != ArqSessoes) {
    sessoes_.Carregar(ArqSessoes);
    sessoesCarregadas_ = ArqSessoes;
    sessoesLidas_ = true;
  }
  const int sorteado = sessoes_.Gerar();
  int n = sorteado;
  if (OnGetNumeroSessao) OnGetNumeroSessao(n);
  // The handler may replace the number, but zero or a negative value falls back to the one drawn.
  if (n <= 0) n = sorteado;
  numeroSessao_ = n;
  return n;
}

std::string TRUDaIntegradorXML::Enviar(bool adicionarNumeroSessao) {
  Respostas.clear();
  erro_.clear();
  resposta_.clear();
  erroTimeout_ = false;
  integradorResposta_.Clear();
  const int numero = GerarNumeroSessao();
  // The number goes into Parametros itself, ahead of the caller's entries, and stays there, so the
  // list has to be rebuilt before the next call with this flag.
  if (adicionarNumeroSessao) Parametros.insert(Parametros.begin(), {"numeroSessao", std::to_string(numero)});
  if (NomeMetodo.empty()) throw EIntegradorException(Falhar("EIntegradorException", "NomeMetodo não definido"));

  TGerador g;
  g.wGrupo("Integrador");
  g.wGrupo("Identificador");
  g.wCampo(tcStr, "", "Valor", 1, 99, 1, std::to_string(numero), "Valor do Identificador");
  g.wGrupo("/Identificador");
  g.wGrupo("Componente Nome=\"" + TratarTextoCampo(false, NomeComponente, false, true, "") + "\"");
  g.wGrupo("Metodo Nome=\"" + TratarTextoCampo(false, NomeMetodo, false, true, "") + "\"");
  g.wGrupo("Parametros");
  for (const auto& [nome, valor] : Parametros) {
    g.wGrupo("Parametro");
    g.wCampo(tcStr, "", "Nome", 1, 99, 1, nome, "Nome do Parâmetro");
    // A value with a CDATA section goes out as it stands, because escaping would turn the section
    // marks into ordinary text.
    const bool cdata = valor.find("<![CDATA[") != std::string::npos;
    g.wCampo(cdata ? tcStrOrig : tcStr, "", "Valor", 1, 99, 1, valor, "Valor do Parâmetro", !cdata);
    g.wGrupo("/Parametro");
  }
  g.wGrupo("/Parametros");
  g.wGrupo("/Metodo");
  g.wGrupo("/Componente");
  g.wGrupo("/Integrador");
  const std::string xml = g.ArquivoFormatoXML;

  const std::string nome = NomeMetodo + "-" + Formatar(relogio().Agora(), "datahora");
  DoLog("Sessão: " + std::to_string(numero) + ", Dados: " + xml);
  std::string r = EnviaComando(numero, nome, xml, 0);
  DoLog("Sessão: " + std::to_string(numero) + ", Resposta: " + r);
  // EnviaComando returns empty text when the answer has an Erro element and no result, and erro_
  // then supplies the message.
  if (r.empty())
    throw EIntegradorException(Falhar("EIntegradorException", erro_.empty() ? "Sem resposta do Integrador" : erro_));
  // Drops a leading backslash and quote, so that the first field starts at its data.
  if (r.rfind("\\\"", 0) == 0) r.erase(0, 2);
  std::size_t ini = 0;
  // Empty fields are kept so that positions stay fixed: "a||b" gives "a", "" and "b", and text
  // without a bar gives a single field.
  while (true) {
    const auto p = r.find('|', ini);
    Respostas.push_back(r.substr(ini, p == std::string::npos ? std::string::npos : p - ini));
    if (p == std::string::npos) break;
    ini = p + 1;
  }
  return r;
}

std::string TRUDaIntegradorXML::ConsultarNumeroSessaoIntegrador(int numeroSessao) {
  DoLog("ConsultarNumeroSessaoIntegrador( " + std::to_string(numeroSessao) + " )");
  Clear();
  NomeComponente = "ConsultaNumeroSessao";
  NomeMetodo = "numeroSessao";
  DefinirParametro("numeroSessao", std::to_string(numeroSessao));
  // The queried number already uses the parameter name numeroSessao, so the command's own number
  // is not added and serves only as Identificador.
  return Enviar(false);
}

namespace {
template <class Resp, class Msg>
Resp Pagamento(TRUDaIntegradorXML& integ, Msg& msg, const char* metodo) {
  Resp resposta;
  // Written into the caller's message, which afterwards shows the number the command was sent
  // under.
  msg.Identificador = integ.GerarNumeroSessao();
  const std::string xml = msg.AsXMLString();
  integ.DoLog(std::string(metodo) + "( " + xml + " )");
  integ.EnviaComando(msg.Identificador, metodo, xml, 0);
  // EnviaComando returns only the result part, while setXML needs the whole answer, head included.
  // On a time-out EnviaComando throws and this line is not reached.
  resposta.setXML(integ.UltimaResposta());
  return resposta;
}
}  // namespace

TRespostaPagamento TRUDaIntegradorXML::EnviarPagamento(TEnviarPagamento& p) {
  return Pagamento<TRespostaPagamento>(*this, p, "EnviarPagamento");
}
TRespostaStatusPagamento TRUDaIntegradorXML::EnviarStatusPagamento(TStatusPagamento& s) {
  return Pagamento<TRespostaStatusPagamento>(*this, s, "EnviarStatusPagamento");
}
TRespostaVerificarStatusValidador TRUDaIntegradorXML::VerificarStatusValidador(TVerificarStatusValidador& v) {
  return Pagamento<TRespostaVerificarStatusValidador>(*this, v, "VerificarStatusValidador");
}
TRetornoRespostaFiscal TRUDaIntegradorXML::RespostaFiscal(TRespostaFiscal& r) {
  return Pagamento<TRetornoRespostaFiscal>(*this, r, "RespostaFiscal");
}

// Keeps one folder per day. Failures are not reported, so a backup that cannot be written does not
// stop the command.
void TRUDaIntegradorXML::Backup(const std::string& nome, const std::string& conteudo) {
  if (PastaBackup.empty()) return;
  const fs::path dir = fs::path(Caminho(comBarra(PastaBackup), "")) / Formatar(relogio().Agora(), "data");
  std::error_code ec;
  fs::create_directories(dir, ec);
  std::ofstream f(dir / fs::path(nome).filename(), std::ios::binary | std::ios::trunc);
  f << MascararComandoIntegrador(conteudo);
}

void TRUDaIntegradorXML::CriarArquivo(const std::string& caminho, const std::string& comando) {
  // The added ".x" is there to be replaced. Without it a dot in the name would be taken as an
  // extension, and "a.b-12" would become "a.tmp" instead of "a.b-12.tmp".
  const std::string tmp = ComExtensao(caminho + ".x", ".tmp");
  DoLog("Criando arquivo: " + tmp);
  {
    // The inner block closes the stream, so the content is flushed and the file is no longer held
    // open when it is renamed.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    f << comando;
  }
  if (!fs::exists(tmp))
    throw EComandoIntegradorException(Falhar("EComandoIntegradorException", "Erro ao criar o arquivo: " + tmp));
  Backup(ComExtensao(tmp, ".xml"), comando);
  const std::string xml = caminho + ".xml";
  DoLog("Renomeando arquivo: " + tmp + " para: " + xml);
  std::error_code ec;
  fs::rename(tmp, xml, ec);
  if (ec)
    throw EComandoIntegradorException(
        Falhar("EComandoIntegradorException", "Erro ao renomear o arquivo: " + tmp + " para: " + xml));
}

bool TRUDaIntegradorXML::Retomar(const std::string& caminhoXml) {
  const std::string retomado = caminhoXml + ".retomado";
  std::error_code ec;
  fs::rename(caminhoXml, retomado, ec);  // atomic: either we have it or the Integrador has
  if (ec) return false;
  // The file no longer ends in .xml once renamed, so a failed delete does not change the result.
  fs::remove(retomado, ec);
  return true;
}

std::string TRUDaIntegradorXML::ProcurarResposta(int numero) {
  DoLog(Formatar(relogio().Agora(), "log") + " - AguardaArqResposta, sessao: " + std::to_string(numero));
  std::vector<std::string> arquivos;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(Caminho(pastaOutput_, ""), ec))
    if (e.is_regular_file() && e.path().extension() == ".xml") arquivos.push_back(e.path().string());
  // Gives a file that has just appeared in the listing a moment to be completed before it is read.
  relogio().Dormir(std::chrono::milliseconds(50));
  for (const auto& arq : arquivos) {
    std::string texto;
    int lido = 0;
    // Up to six reads with five pauses of 500 ms, so a file that stays unreadable holds up one
    // search for about 2.5 s.
    for (int tentativa = 0; tentativa <= 5; ++tentativa) {
      bool ok = false;
      texto = LerArquivo(arq, ok);
      TLeitor l;
      l.Arquivo = texto;
      try {
        if (ok && !l.rExtrai(1, "Identificador").empty()) {
          lido = static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, "Valor")));
          break;
        }
        if (ok) break;  // well formed, without a number: not an answer
      } catch (const std::exception&) {
        // still being written
      }
      if (tentativa < 5) relogio().Dormir(std::chrono::milliseconds(500));
      else texto.clear();
    }
    if (lido == 0) continue;
    // Takes the answer to this command and clears away repeats for numbers answered before. Files
    // with other numbers stay in the folder, since nothing here says whose they are.
    if (lido == numero || respondidos_.count(lido)) {
      fs::remove(arq, ec);
      if (lido != numero) {
        DoLog("Apagando resposta repetida da sessão " + std::to_string(lido) + ": " + arq);
        continue;
      }
      // A command submitted again can be answered twice; remembering the number lets a later
      // search delete the second answer.
      respondidos_.insert(numero);
      return Trim(texto);
    }
  }
  return "";
}

std::string TRUDaIntegradorXML::EnviaComando(int numero, const std::string& nomeIn, const std::string& comando,
                                             int timeOutComando) {
  erro_.clear();
  resposta_.clear();
  erroTimeout_ = false;
  integradorResposta_.Clear();
  const std::string nome = LowerAscii(nomeIn);
  const std::string base = Caminho(pastaInput_, nome + "-" + std::to_string(numero));
  CriarArquivo(base, comando);
  std::string atual = base + ".xml";

  // Seconds: a positive argument wins over Timeout, and the result is raised to at least 25. With
  // Timeout at 30, an argument of 0 waits 30 and an argument of 10 waits 25.
  int espera = timeOutComando > 0 ? timeOutComando : Timeout;
  if (espera <= 25) espera = 25;
  TRelogioIntegrador& r = relogio();
  const auto inicio = r.Monotonico();
  const auto limite = inicio + std::chrono::seconds(espera);
  auto reenvio = inicio + std::chrono::seconds(5);

  std::string resposta = ProcurarResposta(numero);
  while (resposta.empty() && r.Monotonico() < limite) {
    r.Dormir(std::chrono::milliseconds(100));
    resposta = ProcurarResposta(numero);
    if (resposta.empty() && r.Monotonico() > reenvio) {
      reenvio += std::chrono::seconds(5);
      if (fs::exists(atual) && Retomar(atual)) {
        DoLog("Apagando arquivo não processado: " + atual);
        // Only the file name changes; the content keeps its number, so an answer still matches.
        const std::string novo = base + "-" + Formatar(r.Agora(), "hora");
        CriarArquivo(novo, comando);
        atual = novo + ".xml";
      }
    }
  }
  // A command still lying there is withdrawn, so that it is not carried out after the caller has
  // given up.
  if (fs::exists(atual) && Retomar(atual)) DoLog("Apagando arquivo: " + atual);
  if (resposta.empty()) {
    erroTimeout_ = true;
    throw EComandoIntegradorException(Falhar("EComandoIntegradorException", "Sem Resposta do Integrador"), true);
  }
  Backup(nomeIn + "-resposta-" + std::to_string(numero) + ".xml", resposta);
  DoLog("RespostaIntegrador: " + resposta);
  // The whole answer is kept before anything is extracted, because UltimaResposta must also serve
  // the payment structs.
  resposta_ = resposta;
  integradorResposta_.LerResposta(resposta);
  if (integradorResposta_.Codigo == "EE") return resposta;

  TLeitor l;
  l.Arquivo = resposta;
  l.Grupo = l.Documento();
  std::string resultado;
  if (const auto* no = l.rElemento("retorno")) resultado = Trim(TextoDe(no));
  else if (const auto* no2 = l.rElemento("Resposta")) resultado = Trim(TextoDe(no2));
  l.Grupo = l.Documento();
  if (const auto* e = l.rElemento("Erro")) erro_ = Trim(ConteudoXmlDe(e));
  // With neither a result nor an error the whole answer is returned, so an empty return always
  // comes with a text in erro_.
  if (resultado.empty() && erro_.empty()) resultado = resposta;
  return resultado;
}

}  // namespace fiscal::sat
