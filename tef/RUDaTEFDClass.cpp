/*
 * Talks to a payment manager through files: a request is written under a temporary name, renamed,
 * acknowledged in a status file and answered in a response file. The operations share one request
 * object, one response object and a sequence number that ties an answer to its request.
 * IniciarRequisicao comes first, then the fields, FinalizarRequisicao and, where an answer is
 * expected, LerRespostaRequisicao. Approved payments are copied to backup files, from which the
 * start-up recovery confirms or undoes what an interrupted run left open. Drivers without these
 * files join at ProcessarPagamentoDireto and ImprimirLinhasGerencial.
 */
#include "tef/RUDaTEFDClass.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include <QtCore/QProcess>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFFabrica.h"

namespace tef {

namespace {
using Clock = std::chrono::steady_clock;
// Whole seconds, cut down: 4.9 s gives 4. The steady clock keeps the waits right when the system
// time is changed.
int segundosDesde(Clock::time_point t) {
  return static_cast<int>(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - t).count());
}
// Both sides are wrapped in bars so that only whole entries match: "CRT" is found in "CRT|CHQ",
// while "CR" becomes "|CR|" and is not. An empty item matches nothing.
bool ocorreEm(const std::string& item, const std::string& lista) {
  return !item.empty() && ("|" + lista + "|").find("|" + item + "|") != std::string::npos;
}
// The answer read for its undoing: an amount field that cannot be read counts as none, so
// the network, NSU and finalisation the NCN needs are still taken from the rest. The
// content stays as the file has it, for the copy kept.
void leParaDesfazer(TRUDaTEFResp& r, const std::string& arquivo) {
  // The normal read is tried first. Only a value error leads to the repair below; a file that
  // cannot be read at all still throws to the caller.
  try {
    r.LeArquivo(arquivo);
    return;
  } catch (const ERUDaTEFDValorInvalido&) {
  }
  TRUDaTEFArquivo original;
  original.Assign(r.Conteudo);
  TRUDaTEFArquivo legivel;
  legivel.Assign(original);
  // Each failing pass blanks the value that was refused and converts again, so one bad field after
  // another is removed. The bound of one pass more than there are lines, four for three lines,
  // ends the loop even if blanking does not help.
  for (int volta = 0; volta <= original.Count(); ++volta) {
    r.Clear();
    r.Conteudo.Assign(legivel);
    try {
      r.ConteudoToProperty();
      break;
    } catch (const ERUDaTEFDValorInvalido& e) {
      // The exception gives the refused text but not its key, so every line holding that same text
      // is blanked.
      for (int i = legivel.Count(); i-- > 0;) {
        const TRUDaTEFLinha l = legivel.GetLinha(i);
        if (l.Informacao == e.Texto()) legivel.GravaInformacao(l.Chave(), "");
      }
    }
  }
  r.Conteudo.Assign(original);
}
}  // namespace

// Starts the program detached and returns at once. True means that it was launched, not that it is
// ready to take requests.
bool IniciarPrograma(const std::string& programa, const std::vector<std::string>& argumentos) {
  QStringList args;
  for (const auto& a : argumentos) args << QString::fromStdString(a);
  return QProcess::startDetached(QString::fromStdString(CaminhoLocal(programa).string()), args);
}

TRUDaTEFDClass::TRUDaTEFDClass(TRUDaTEFD& owner, TRUDaTEFDTipo tipo, std::string name)
    : owner_(owner), tipo_(tipo), name_(std::move(name)), resp_(std::make_unique<TRUDaTEFDResp>()) {
  rtl::DateTime agora = owner.Relogio();
  // The numbering starts from the second of the day, so a restarted program is unlikely to reuse
  // the numbers it has just used. At 10:30:05 it starts from 36000 + 1800 + 5 = 37805, and the
  // first request gets 37806.
  sequencia_ = agora.time.hour * 3600 + agora.time.minute * 60 + agora.time.second;
  owner.SetEstadoReq(TRUDaTEFDReqEstado::reqNenhum);
  owner.SetEstadoResp(TRUDaTEFDRespEstado::respNenhum);
  resp_->TipoGP = tipo;
}

TRUDaTEFDClassTXT::TRUDaTEFDClassTXT(TRUDaTEFD& owner, TRUDaTEFDTipo tipo, std::string name)
    : TRUDaTEFDClass(owner, tipo, std::move(name)) {
  auto r = std::make_unique<TRUDaTEFDRespTXT>();
  r->TipoGP = tipo;
  // The base constructor has already made a plain response. It is swapped for the text type, which
  // RespostaCorrespondeRequisicao looks for before it compares header, number and trailer.
  SubstituiResposta(std::move(r));
}

void TRUDaTEFDClass::SetArqReq(const std::string& v) { arqReq_ = rtl::Trim(v); }
void TRUDaTEFDClass::SetArqTemp(const std::string& v) { arqTemp_ = rtl::Trim(v); }
void TRUDaTEFDClass::SetArqResp(const std::string& v) { arqResp_ = rtl::Trim(v); }
void TRUDaTEFDClass::SetArqSTS(const std::string& v) { arqSTS_ = rtl::Trim(v); }
void TRUDaTEFDClass::SetGPExeName(const std::string& v) { gpExeName_ = rtl::Trim(v); }

void TRUDaTEFDClass::SetInicializado(bool v) {
  if (v)
    Inicializar();
  else
    DesInicializar();
}

// The line goes through MascararCartoes before the callback or the file sees it. The callback can
// set tratado to keep the line out of the file. Errors while writing the file are swallowed so
// that a full disk cannot stop a payment, but an exception from the callback does reach the
// caller.
void TRUDaTEFDClass::GravaLog(const std::string& linha, bool traduz) {
  std::string texto = MascararCartoes(traduz ? TraduzControles(linha) : linha);
  bool tratado = false;
  if (owner_.OnGravarLog) owner_.OnGravarLog(owner_.GPAtual(), texto, tratado);
  if (tratado || ArqLOG.empty()) return;
  try {
    std::string l = "-- " + rtl::FormatDateTime("dd/mm hh:nn:ss:zzz", owner_.Relogio()) + " - " + texto + "\r\n";
    std::FILE* f = std::fopen(CaminhoLocal(ArqLOG).string().c_str(), "ab");
    if (!f) return;
    std::fwrite(l.data(), 1, l.size(), f);
    std::fclose(f);
  } catch (...) {
  }
}

// Used for the log and also by CopiarResposta for the backup file, so a value hidden here cannot
// be read back in plain from a backup.
std::string TRUDaTEFDClass::TextoSeguro(const TRUDaTEFArquivo& conteudo) const {
  TRUDaTEFArquivo copia;
  copia.Assign(conteudo);
  // The walk is over the untouched content while the copy is changed, so the writes cannot disturb
  // the indexes.
  for (int i = 0; i < conteudo.Count(); ++i) {
    TRUDaTEFLinha l = conteudo.GetLinha(i);
    if (CamposSigilosos.count(l.Identificacao)) copia.GravaInformacao(l.Chave(), Ocultar(l.Informacao));
  }
  return copia.Texto();
}

std::unique_ptr<TRUDaTEFDResp> TRUDaTEFDClass::CriarResposta(TRUDaTEFDTipo tipo) {
  return CriarRespostaDoTipo(tipo);
}

// IniciarRequisicao passes through here, so no request leaves before Inicializar has set the flag.
void TRUDaTEFDClass::VerificaInicializado() {
  if (!inicializado_) throw ERUDaTEFDGPNaoInicializado("Gerenciador Padrão: " + name_ + " não foi inicializado");
}

void TRUDaTEFDClass::Inicializar() {
  // A second call does nothing; in particular it does not run the recovery again.
  if (inicializado_) return;
  ApagarArquivo(arqTemp_);
  ApagarArquivo(arqReq_);
  ApagarArquivo(arqSTS_);
  // Set before the recovery and the activity check below, because both send requests and
  // IniciarRequisicao refuses them while the flag is false.
  inicializado_ = true;
  GravaLog(name_ + " Inicializado");
  // The response file is not deleted with the others above, since it may hold a transaction
  // approved just before the program stopped. It goes only when field 9-0 is one of the two listed
  // codes. The bars demand a whole code: "101" matches, "10" does not, and an empty field gives
  // "||", which keeps the file.
  if (ArquivoExiste(arqResp_)) {
    resp_->LeArquivo(arqResp_);
    std::string sts = "|" + rtl::UpperCase(rtl::Trim(resp_->LeInformacao(9, 0))) + "|";
    if (std::string("|FF|101|").find(sts) != std::string::npos) ApagarArquivo(arqResp_);
  }
  resp_->Clear();
  // Must come while the old response file and backups are still there: the first request started
  // afterwards deletes the response file.
  VerificarTransacoesPendentesClass(owner_.ConfirmarAntesDosComprovantes);
  VerificaAtivo();
}

void TRUDaTEFDClass::DesInicializar() {
  inicializado_ = false;
  GravaLog(name_ + " DesInicializado");
}

void TRUDaTEFDClass::AtivarGP() {
  if (gpExeName_.empty()) throw ERUDaTEFDErro("Nome do executável do Gerenciador Padrão não definido");
  VerificaInicializado();
  GravaLog(name_ + " AtivarGP: " + gpExeName_);
  if (!IniciarPrograma(gpExeName_, {})) GravaLog(name_ + " AtivarGP: não foi possível iniciar " + gpExeName_);
  // Gives the program two seconds to come up before the caller sends its next request.
  owner_.Espera(2000);
  owner_.RestaurarFocoAplicacao();
}

// Sends an ATV and, when nobody acknowledges it, starts the manager and tries once more. A second
// silence is passed to the caller, as is any other kind of error on the first try.
void TRUDaTEFDClass::VerificaAtivo() {
  try {
    ATV();
  } catch (const ERUDaTEFDGPNaoResponde&) {
    if (!AutoAtivarGP) throw;
    owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK,
                      "O Gerenciador Padrão não está ativo e será ativado automaticamente!");
    AtivarGP();
    ATV();
  }
}

// Chooses between undoing everything pending and confirming it, by the state of the fiscal
// printer. Without the coupon check the answer is to undo.
void TRUDaTEFDClass::VerificarTransacoesPendentesClass(bool aVerificarCupom) {
  if (!aVerificarCupom) {
    CancelarTransacoesPendentesClass();
    return;
  }
  // 'O' belongs to the states that undo, so a printer that cannot be asked never leads to a
  // confirmation.
  char estado = 'O';
  try {
    estado = owner_.EstadoECF();
  } catch (...) {
    estado = 'O';
  }
  owner_.SetGPAtual(tipo_);
  // With the printer in 'N', 'O', 'P' or 'V' the transactions are undone. In another state, such
  // as 'L', they are confirmed and the operator is asked to reprint the coupon.
  if (std::string("NOPV").find(estado) != std::string::npos)
    CancelarTransacoesPendentesClass();
  else
    ConfirmarEReimprimirTransacoesPendentes();
}

// The prefix and extension must stay in step with the names CopiarResposta builds, or the recovery
// will not find its copies.
std::vector<std::string> TRUDaTEFDClass::ArquivosBackup() {
  return ListarArquivos(owner_.PathBackup(), "RUDa_" + name_ + "_", ".tef");
}

// Clears the ground and opens a new request. Whatever an earlier operation left behind has to be
// settled first, because the second half deletes the exchange files and clears both objects.
void TRUDaTEFDClass::IniciarRequisicao(const std::string& header, int identificacao) {
  // The flag is up while AguardarArquivo polls, so a callback running during that wait cannot
  // start a second request over the same files.
  if (aguardandoResposta_) throw ERUDaTEFDErro("Requisição anterior não concluida");
  GravaLog(name_ + " IniciarRequisicao: " + header);
  VerificaInicializado();
  // These two steps send NCN themselves, so an NCN does not go through them again.
  if (header != "NCN") {
    CancelarRespostaOrfa();
    ResolverRespostasGuardadas();
  }
  // With several cards on one sale, the earlier payments are confirmed before the next one starts.
  // The CNF this sends is not a payment header and so does not come back here.
  if (OperacaoDePagamento(header) && owner_.MultiplosCartoes()) ConfirmarTransacoesAnteriores();
  // The check sends a whole ATV request using the same objects, files and counter. It therefore
  // has to run before they are cleared and filled below, and must be skipped for ATV itself or it
  // would call itself without end.
  if (header != "ATV") VerificaAtivo();
  owner_.SetEstadoReq(TRUDaTEFDReqEstado::reqIniciando);
  req_.Clear();
  resp_->Clear();
  CamposSigilosos.clear();
  ApagarArquivo(arqTemp_);
  ApagarArquivo(arqReq_);
  ApagarArquivo(arqResp_);
  ApagarArquivo(arqSTS_);
  // A positive number given by the caller is used as it is and becomes the base for the next one.
  // Otherwise the counter moves on by one; the ATV sent above has used a number of its own.
  sequencia_ = identificacao > 0 ? identificacao : sequencia_ + 1;
  req_.SetHeader(header);
  req_.SetID(sequencia_);
  req_.Conteudo.GravarArquivo(arqTemp_, false);
}

// FinalizarResposta clears the request, so closing or reading again without a new
// IniciarRequisicao ends here.
void TRUDaTEFDClass::ExigirRequisicaoIniciada() {
  if (req_.Header().empty()) throw ERUDaTEFDErro("Nenhuma Requisição Iniciada");
}

// Polls until the file exists, the callback interrupts or the time is up, and returns whether the
// file was found. After a normal return aguardandoResposta_ is still true and the caller must
// clear it; only an exception clears it here.
bool TRUDaTEFDClass::AguardarArquivo(const std::string& arquivo, int limiteSegundos, bool regressiva,
                                     bool& interrompido) {
  const auto inicio = Clock::now();
  interrompido = false;
  bool achou = false;
  aguardandoResposta_ = true;
  try {
    for (;;) {
      owner_.Espera(owner_.EsperaSleep());
      int decorridos = segundosDesde(inicio);
      // The callback gets a countdown or a count up. With a limit of 7 and 3 seconds gone it
      // receives 4 when regressiva is set and 3 otherwise.
      if (owner_.OnAguardaResp)
        owner_.OnAguardaResp(arquivo, regressiva ? std::max(0, limiteSegundos - decorridos) : decorridos,
                             interrompido);
      // Looked at before the interruption and the time limit, so a file that arrived in the same
      // pass still counts. Even a limit of 0 gives the file one check.
      if (ArquivoExiste(arquivo)) {
        achou = true;
        break;
      }
      if (interrompido) break;
      if (std::chrono::duration<double>(Clock::now() - inicio).count() >= limiteSegundos) break;
    }
  } catch (...) {
    aguardandoResposta_ = false;
    throw;
  }
  return achou;
}

// Completes the request, hands it over and waits for the acknowledgement in the status file. On
// success resp_ holds the content of that status file, not the answer, which LerRespostaRequisicao
// reads later.
void TRUDaTEFDClass::FinalizarRequisicao() {
  ExigirRequisicaoIniciada();
  const std::string h = req_.Header();
  owner_.SetEstadoReq(TRUDaTEFDReqEstado::reqCriandoArquivo);
  // The last point where the application can add fields, as the closing 999-999 line is written
  // next.
  if (owner_.OnAntesFinalizarRequisicao) owner_.OnAntesFinalizarRequisicao(req_);
  GravaLog(name_ + " FinalizarRequisicao: " + h + ", Fechando arquivo: " + arqTemp_);
  req_.GravaInformacao(999, 999, "0");
  // The whole text is written under the temporary name, which the manager does not watch. The
  // rename then makes the finished request appear in one step, so a half-written one is not picked
  // up.
  req_.Conteudo.GravarArquivo(arqTemp_, true);
  if (LogDebug) GravaLog(TextoSeguro(req_.Conteudo));
  GravaLog(name_ + " FinalizarRequisicao: " + h + ", Renomeando: " + arqTemp_ + " para: " + arqReq_);
  {
    std::error_code ec;
    // Only the rename tells: a manager may take the request the moment it appears.
    std::filesystem::rename(CaminhoLocal(arqTemp_), CaminhoLocal(arqReq_), ec);
    if (ec)
      throw ERUDaTEFArquivo("Erro ao Renomear:\r\n" + arqTemp_ + "para:" + "\r\n" + arqReq_);
  }
  owner_.SetEstadoReq(TRUDaTEFDReqEstado::reqAguardandoResposta);
  GravaLog(name_ + " FinalizarRequisicao: " + h + ", Aguardando: " + arqSTS_);
  bool interromper = false;
  bool recebido = false;
  try {
    recebido = AguardarArquivo(arqSTS_, EsperaSTS, true, interromper);
  } catch (...) {
    aguardandoResposta_ = false;
    // The value -1 tells the callback that the wait is over, so it is sent on the error path too.
    if (owner_.OnAguardaResp) owner_.OnAguardaResp(arqSTS_, -1, interromper);
    throw;
  }
  GravaLog(name_ + " FinalizarRequisicao: " + h + ", Fim da Espera de: " + arqSTS_ + " " +
           (recebido ? "Recebido" : "Não recebido"));
  aguardandoResposta_ = false;
  if (owner_.OnAguardaResp) owner_.OnAguardaResp(arqSTS_, -1, interromper);
  if (!recebido) {
    // A request still there was never taken: gone, the manager cannot take it later and
    // approve a payment this program has given up on.
    ApagarArquivoSemErro(arqReq_);
    char buf[256];
    std::snprintf(buf, sizeof buf, "O gerenciador padrão %s não está ativo !", name_.c_str());
    throw ERUDaTEFDGPNaoResponde(buf);
  }
  owner_.SetEstadoReq(TRUDaTEFDReqEstado::reqConferindoResposta);
  GravaLog(name_ + " FinalizarRequisicao: " + h + ", Verificando conteudo de: " + arqSTS_);
  // This overwrites resp_. Callers that take their arguments from the response must copy them
  // before they start a request.
  resp_->LeArquivo(arqSTS_);
  ApagarArquivoSemErro(arqTemp_);
  ApagarArquivoSemErro(arqSTS_);
  // The status file belongs to another request or is incomplete. Clearing the request makes a
  // following LerRespostaRequisicao fail instead of waiting for an answer.
  if (!RespostaCorrespondeRequisicao()) {
    ApagarArquivoSemErro(arqResp_);
    req_.Clear();
    resp_->Clear();
    throw ERUDaTEFDSTSInvalido("Falha na comunicação com o Gereciador Padrão: " + name_);
  }
  owner_.SetEstadoReq(TRUDaTEFDReqEstado::reqFinalizada);
}

// An answer belongs to the request when header, number and trailer all fit. A response that is not
// of the text type carries no such proof and is accepted.
bool TRUDaTEFDClass::RespostaCorrespondeRequisicao() {
  auto txt = dynamic_cast<TRUDaTEFDRespTXT*>(resp_.get());
  if (!txt) return true;
  return txt->Header == req_.Header() && txt->ID == req_.ID() && txt->TrailerOk();
}

// Waits for the response file until one arrives that fits the current request. A complete and
// readable one for another request is set aside and the wait goes on. After a normal return resp_
// is filled and the response file is still on disk.
void TRUDaTEFDClass::LerRespostaRequisicao() {
  ExigirRequisicaoIniciada();
  resp_->Clear();
  const std::string h = req_.Header();
  if (!ocorreEm(h, "CNF|ATV") && owner_.TecladoBloqueado()) owner_.BloquearMouseTeclado(false);
  owner_.SetEstadoResp(TRUDaTEFDRespEstado::respAguardandoResposta);
  const auto inicio = Clock::now();
  try {
    for (;;) {
      GravaLog(name_ + " LerRespostaRequisicao: " + h + ", Aguardando: " + arqResp_);
      // Counted from the start of the method, so answers to other requests do not lengthen the
      // wait. With a limit of 60 and 20 seconds used, the next round gets 40.
      int restante = owner_.EsperaResposta - segundosDesde(inicio);
      bool interromper = false;
      bool recebido = false;
      try {
        recebido = AguardarArquivo(arqResp_, std::max(restante, 0), false, interromper);
      } catch (...) {
        aguardandoResposta_ = false;
        if (owner_.OnAguardaResp) owner_.OnAguardaResp(arqResp_, -1, interromper);
        throw;
      }
      GravaLog(name_ + " LerRespostaRequisicao: " + h + ", Fim da Espera de: " + arqResp_ + " " +
               (recebido ? "Recebido" : "Não recebido"));
      aguardandoResposta_ = false;
      if (owner_.OnAguardaResp) owner_.OnAguardaResp(arqResp_, -1, interromper);
      // An interrupted wait does not count as a timeout. It falls through to the read below, which
      // fails because there is no file.
      if (!recebido && !interromper) {
        char buf[300];
        std::snprintf(buf, sizeof buf, "O gerenciador padrão %s não respondeu em %d segundos", name_.c_str(),
                      owner_.EsperaResposta);
        throw ERUDaTEFDGPNaoResponde(buf);
      }
      GravaLog(name_ + " LerRespostaRequisicao: " + h + ", Verificando conteudo de: " + arqResp_);
      // The order matters: the file is judged readable only after it has stopped changing.
      // RecusarRespostaInvalida ends in an exception, so the lines after it see only accepted
      // content.
      if (recebido && (!AguardarRespostaCompleta() || !RespostaLegivel())) RecusarRespostaInvalida();
      resp_->LeArquivo(arqResp_);
      if (RespostaCorrespondeRequisicao()) break;
      GuardarRespostaDeOutraRequisicao();
      if (interromper) {
        resp_->LeArquivo(arqResp_);  // raises the not-found error
      }
    }
    if (LogDebug) GravaLog(TextoSeguro(resp_->Conteudo));
  } catch (...) {
    resp_->TipoGP = tipo_;
    owner_.SetEstadoResp(TRUDaTEFDRespEstado::respNenhum);
    ApagarArquivoSemErro(arqReq_);
    throw;
  }
  resp_->TipoGP = tipo_;
  owner_.SetEstadoResp(TRUDaTEFDRespEstado::respNenhum);
  ApagarArquivoSemErro(arqReq_);
}

namespace {
// A line of an exchange file: "key = value", or "key =" with an empty value.
bool linhaDeCampo(const std::string& l) {
  // "009-000 = 0" and "009-000 =" pass, while a line cut off as "009-0" does not. The size test
  // refuses a bare " =" that has no key.
  return l.find(" = ") != std::string::npos || (l.size() > 2 && l.compare(l.size() - 2, 2, " =") == 0);
}
// The amount is not compared; two responses with these five fields equal count as one transaction.
bool mesmaTransacao(const TRUDaTEFDResp& a, const TRUDaTEFDResp& b) {
  return a.Header == b.Header && a.ID == b.ID && a.Rede == b.Rede && a.NSU == b.NSU && a.Finalizacao == b.Finalizacao;
}
}  // namespace

// Looks in the pending list and then in the backup files. It keeps CancelarRespostaOrfa from
// undoing a payment that is still being worked on and whose response file is still there.
bool TRUDaTEFDClass::RespostaConhecida(const TRUDaTEFDResp& r) {
  auto& pendentes = owner_.RespostasPendentes();
  for (int i = 0; i < pendentes.Count(); ++i)
    if (mesmaTransacao(pendentes[i], r)) return true;
  for (const auto& arquivo : ArquivosBackup()) {
    auto b = CriarResposta(tipo_);
    try {
      b->LeArquivo(arquivo);
    } catch (const std::exception&) {
      // A backup that cannot be read cannot prove a match, so the search goes on with the next
      // one.
      continue;
    }
    if (mesmaTransacao(*b, r)) return true;
  }
  return false;
}

// Undoes an approved transaction that lies in the response file and that nothing else in the
// driver knows about. A refused or known one is left alone here; IniciarRequisicao deletes its
// file soon after.
void TRUDaTEFDClass::CancelarRespostaOrfa() {
  if (arqResp_.empty() || !ArquivoExiste(arqResp_)) return;
  try {
    leParaDesfazer(*resp_, arqResp_);
  } catch (const std::exception&) {
    return;  // gone meanwhile
  }
  if (!resp_->TransacaoAprovada() || RespostaConhecida(*resp_)) return;
  GravaLog(name_ + " Resposta pendente encontrada: " + resp_->Header + " - " + std::to_string(resp_->ID) +
           ", será desfeita");
  const std::string backup = CopiarResposta();
  // Deleted after the copy and before the NCN. The NCN starts an ATV, which comes through this
  // method again and must not find the file. If the NCN throws, the copy remains for the next
  // start.
  ApagarArquivo(arqResp_);
  NCN();
  ApagarArquivoSemErro(backup);
}

// Without a callback a transaction counts as recorded, and the recovery confirms it.
bool TRUDaTEFDClass::TransacaoRegistrada(const TRUDaTEFDResp& r) {
  return !owner_.OnTransacaoRegistrada || owner_.OnTransacaoRegistrada(r);
}

// Called when the answer read belongs to another request. It leaves resp_ empty and the response
// file gone, so that the caller can wait again for its own answer.
void TRUDaTEFDClass::GuardarRespostaDeOutraRequisicao() {
  const std::string h = req_.Header();
  if (resp_->TransacaoAprovada() && !RespostaConhecida(*resp_)) {
    GravaLog(name_ + " LerRespostaRequisicao: " + h + ", Resposta de outra requisição guardada: \"" + arqResp_ +
             "\"\r\n" + TextoSeguro(resp_->Conteudo));
    // The undoing has to wait, because the current request is still open and shares the same
    // objects and files. ResolverRespostasGuardadas does it when the next request other than an
    // NCN starts.
    guardadas_.push_back(CopiarResposta());
    std::string texto = "Transação TEF anterior aprovada pelo gerenciador padrão " + name_;
    if (!resp_->NSU.empty()) texto += " (NSU: " + resp_->NSU + ")";
    owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmExibirMsgOperador,
                      texto + ". Ela será desfeita ao fim desta operação.");
  } else {
    // A refusal, or a transaction a backup already holds: nothing is lost with the file.
    GravaLog(name_ + " LerRespostaRequisicao: " + h + ", Resposta de outra requisição desprezada: \"" + arqResp_ +
             "\"\r\n" + TextoSeguro(resp_->Conteudo));
  }
  resp_->Clear();
  ApagarArquivoSemErro(arqResp_);
}

// Settles the answers that were set aside, each from its backup file. Here a missing callback
// means undo, the opposite of TransacaoRegistrada.
void TRUDaTEFDClass::ResolverRespostasGuardadas() {
  std::vector<std::string> arquivos;
  // The list is emptied first: the CNF and NCN below start requests that call this method again,
  // and those calls must find nothing to do.
  arquivos.swap(guardadas_);
  for (const auto& arq : arquivos) {
    if (!ArquivoExiste(arq)) continue;
    auto r = CriarResposta(tipo_);
    try {
      leParaDesfazer(*r, arq);
      // Nobody took it as a payment unless the application says it did.
      if (owner_.OnTransacaoRegistrada && owner_.OnTransacaoRegistrada(*r))
        CNF(r->Rede, r->NSU, r->Finalizacao, r->DocumentoVinculado);
      else
        NCN(r->Rede, r->NSU, r->Finalizacao, r->ValorTotal, r->DocumentoVinculado);
      ApagarArquivoSemErro(arq);
    } catch (const std::exception& e) {
      // The entry has already left the list, so only the file remains, and the recovery at the
      // next start picks it up.
      GravaLog(name_ + " ResolverRespostasGuardadas: mantido para o próximo início: " + arq + " " + e.what());
    }
  }
}

// The manager may still be writing when the file appears. The content is accepted once two
// readings in a row are equal, every line has the form of a field and the 999-999 line is there.
// The first reading alone is never enough.
bool TRUDaTEFDClass::AguardarRespostaCompleta() {
  const auto inicio = Clock::now();
  std::string antes;
  bool primeira = true;
  for (;;) {
    std::string bytes;
    if (LerBytes(arqResp_, bytes) && !primeira && bytes == antes) {
      TRUDaTEFArquivo a;
      a.SetTexto(Cp1252ParaUtf8(bytes));
      // An empty file can also read the same twice, so at least one line is required.
      bool campos = a.Count() > 0;
      for (int i = 0; i < a.Count() && campos; ++i) campos = linhaDeCampo(a.GetLinha(i).Linha());
      if (campos && a.AchaLinha(999, 999) >= 0) return true;
    }
    // EsperaSTS serves as the limit here as well; when it has passed, the caller treats the
    // response as invalid.
    if (std::chrono::duration<double>(Clock::now() - inicio).count() >= EsperaSTS) return false;
    primeira = false;
    antes = bytes;
    owner_.Espera(owner_.EsperaSleep());
  }
}

// Loads the file into resp_ as a side effect. A value that cannot be converted makes it false;
// other read errors pass through.
bool TRUDaTEFDClass::RespostaLegivel() {
  try {
    resp_->LeArquivo(arqResp_);
  } catch (const ERUDaTEFDValorInvalido&) {
    return false;
  }
  return resp_->ValoresDeAprovacaoValidos();
}


// Undoes the transaction behind an unusable answer and always ends with an exception, whose text
// tells whether the undoing worked.
void TRUDaTEFDClass::RecusarRespostaInvalida() {
  const std::string h = req_.Header();
  // Read again in the tolerant way, as the NCN needs the network, NSU and finalisation even when
  // an amount is damaged.
  leParaDesfazer(*resp_, arqResp_);
  GravaLog(name_ + " LerRespostaRequisicao: " + h + ", Arquivo inválido: \"" + arqResp_ + "\"\r\n" +
           TextoSeguro(resp_->Conteudo));
  // Copied before the response file is deleted, so there is a file on disk at each moment. If the
  // NCN fails, the copy keeps its .tef name and the next start tries again.
  const std::string backup = CopiarResposta();
  ApagarArquivo(arqResp_);
  const std::string texto = "A resposta do gerenciador padrão " + name_ + " é inválida.";
  try {
    NCN();
  } catch (const std::exception& e) {
    throw ERUDaTEFDRespostaInvalida(texto + "\r\nNão foi possível desfazer a transação: " + e.what() +
                                    "\r\nEla será desfeita ao iniciar novamente.");
  }
  // Undone: the copy stays for whoever looks into it, under a name the recovery passes over.
  std::error_code ec;
  // Cutting four characters removes ".tef": a backup ending in "_001.tef" becomes "_001.invalida",
  // which ArquivosBackup does not list.
  std::filesystem::rename(CaminhoLocal(backup), CaminhoLocal(backup.substr(0, backup.size() - 4) + ".invalida"), ec);
  throw ERUDaTEFDRespostaInvalida(texto + "\r\nA transação foi desfeita.");
}

// Closes the cycle and empties both objects, so results have to be read before this call. A
// payment passes false, which leaves the response file in place while it is unconfirmed.
void TRUDaTEFDClass::FinalizarResposta(bool apagarArqResposta) {
  owner_.SetEstadoResp(TRUDaTEFDRespEstado::respConcluida);
  GravaLog(name_ + " FinalizarResposta: " + req_.Header());
  if (apagarArqResposta) ApagarArquivo(arqResp_);
  req_.Clear();
  resp_->Clear();
}

// Writes the current response to a backup file, stores that name in resp_ and returns it.
std::string TRUDaTEFDClass::CopiarResposta() {
  std::string pasta = owner_.PathBackup();
  std::string nome;
  // Takes the first free number: with 001 and 002 on disk the name ends in _003.tef.
  for (int n = 1; n < 1000; ++n) {
    char num[8];
    std::snprintf(num, sizeof num, "%03d", n);
    nome = JuntaCaminho(pasta, "RUDa_" + name_ + "_" + num + ".tef");
    if (!ArquivoExiste(nome)) break;
  }
  GravaLog(owner_.Name + " CopiarResposta: " + resp_->Header + " - " + std::to_string(resp_->ID) + " Arq: " + nome);
  GravarBytes(nome, Utf8ParaCp1252(TextoSeguro(resp_->Conteudo)), true);
  resp_->SetArqBackup(nome);
  return nome;
}

// Prints the receipt when the response has one, otherwise shows the operator text if there is any.
// Printing may confirm the transaction and so clear resp_, which is why callers read the result
// beforehand.
void TRUDaTEFDClass::ProcessarResposta() {
  ExigirRequisicaoIniciada();
  GravaLog(name_ + " ProcessarResposta: " + req_.Header());
  owner_.SetEstadoResp(TRUDaTEFDRespEstado::respProcessando);
  if (resp_->QtdLinhasComprovante > 0) {
    auto copia = CriarResposta(tipo_);
    copia->Assign(*resp_);
    // Listed while it prints, so that RespostaConhecida recognises it. The CNF sent after printing
    // starts a request that looks for orphans, and the response file is still on disk then.
    owner_.RespostasPendentes().Add(std::move(copia));
    try {
      ImprimirRelatorio();
      if (owner_.OnDepoisConfirmarTransacoes) owner_.OnDepoisConfirmarTransacoes(owner_.RespostasPendentes());
    } catch (...) {
      owner_.RespostasPendentes().Clear();
      throw;
    }
    owner_.RespostasPendentes().Clear();
  } else if (!resp_->TextoEspecialOperador.empty()) {
    owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK, resp_->TextoEspecialOperador);
  }
}

// Reads the answer to a payment, stores it and registers it on the coupon. The result tells
// whether the manager approved; it stays true when the registration fails and the payment is
// undone afterwards.
bool TRUDaTEFDClass::ProcessarRespostaPagamento(const std::string& indiceFPG_ECF, rtl::Decimal valor) {
  LerRespostaRequisicao();
  GravaLog(name_ + " ProcessarRespostaPagamento: " + resp_->Header + " - " + std::to_string(resp_->ID) +
           " Indice: " + indiceFPG_ECF + " Valor:" + valor.edit(2));
  const bool aprovada = resp_->TransacaoAprovada();
  auto& pend = owner_.RespostasPendentes();
  // Worked out before the balance changes. With 50.00 left, a payment of 50.00 is the last one and
  // a payment of 30.00 is not.
  const bool ultimoPagto = valor >= pend.SaldoRestante();
  if (!aprovada) {
    ProcessarResposta();
    FinalizarResposta(true);
    // A refused last payment leaves the coupon short while other cards are already approved. If
    // the operator does not go on with another form of payment, the coupon is cancelled and those
    // cards are undone.
    if (ultimoPagto && !pend.empty()) {
      if (owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo,
                            "Gostaria de continuar a transação com outra(s) forma(s) de pagamento ?") != mrYes) {
        owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeCancelaCupom);
        owner_.CancelarTransacoesPendentes();
      }
    }
    return aprovada;
  }
  resp_->SetIndiceFPG_ECF(indiceFPG_ECF);
  // On disk before the printer is touched: if the program stops during the registration, the next
  // start finds the payment.
  CopiarResposta();
  // Kept with the payment so that ConfirmarTransacoesAnteriores can delete the response file after
  // its CNF.
  resp_->ArqRespPendente = arqResp_;
  resp_->ViaClienteReduzida = owner_.ImprimirViaClienteReduzida;
  auto copiaPtr = CriarResposta(tipo_);
  copiaPtr->Assign(*resp_);
  // The reference stays good after the move, because only the pointer changes hands and the object
  // stays where it is.
  TRUDaTEFDResp& copia = *copiaPtr;
  pend.Add(std::move(copiaPtr));

  if (owner_.AutoEfetuarPagamento()) {
    bool registrado = false;
    for (;;) {
      // Remembers whether the keyboard was free before this try, so that a lock set by someone
      // else is not lifted here.
      const bool livre = !owner_.TecladoBloqueado();
      try {
        owner_.BloquearMouseTeclado(true);
        owner_.ECFPagamento(indiceFPG_ECF, valor);
        // Lowered only after the printer has accepted the payment: 100.00 less 30.00 leaves 70.00.
        // A failed try leaves it unchanged.
        pend.SaldoAPagar = (pend.SaldoAPagar - valor).round(2, rtl::Rounding::HalfEven);
        // The copy is already in the list, so the first payment gets 1 + 1 = 2. A cheque gets 999
        // instead when CHQEmGerencial is set.
        copia.SetOrdemPagamento(copia.Header == "CHQ" && owner_.CHQEmGerencial ? 999 : pend.Count() + 1);
        registrado = true;
        if (livre) owner_.BloquearMouseTeclado(false);
      } catch (const ERUDaTEFDECF&) {
        // A printer error leads to the question below and perhaps another try. Other exceptions
        // leave the method after the keyboard is freed.
        if (livre) owner_.BloquearMouseTeclado(false);
      } catch (...) {
        if (livre) owner_.BloquearMouseTeclado(false);
        throw;
      }
      if (registrado) break;
      if (owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo, "Erro na impressão.\r\nDeseja tentar novamente ?") !=
          mrYes) {
        try {
          owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeCancelaCupom);
        } catch (...) {
        }
        break;
      }
    }
    if (!registrado) {
      // The sale cannot be completed, so every pending payment is undone, not just this one.
      owner_.CancelarTransacoesPendentes();
      return aprovada;
    }
  }
  FinalizarResposta(false);
  // Only when nothing remains to be paid. The coupon is closed before the receipts of the pending
  // payments are printed.
  if (owner_.AutoFinalizarCupom() && !pend.SaldoRestante().isPositive()) {
    owner_.FinalizarCupom(false);
    owner_.ImprimirTransacoesPendentes();
  }
  return aprovada;
}

// Prints the receipt copies of the current response as a management report, asking for another try
// after each printer error. The transaction is then settled by the outcome, and a failed print
// ends in an exception.
void TRUDaTEFDClass::ImprimirRelatorio() {
  ExigirRequisicaoIniciada();
  if (resp_->QtdLinhasComprovante <= 0) return;
  GravaLog(name_ + " ImprimirRelatorio: " + req_.Header());
  if (salvarBackups_) CopiarResposta();
  owner_.BloquearMouseTeclado(true);
  bool impresso = false;
  for (;;) {
    bool exibiu = false;
    try {
      char e = owner_.EstadoECF();
      // Brings the printer back to 'L' from whatever a broken try left open, since each try starts
      // with a new report. Linked and management documents are closed; an open sale is cancelled.
      if (e == 'C') owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaVinculado);
      else if (e == 'G' || e == 'R') owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaGerencial);
      else if (e == 'N' || e == 'P' || e == 'V') owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeCancelaCupom);
      if (owner_.EstadoECF() != 'L') throw ERUDaTEFDECF("ECF não está LIVRE");
      rtl::DateTime inicio = owner_.Relogio();
      if (!resp_->TextoEspecialOperador.empty()) {
        owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmExibirMsgOperador, resp_->TextoEspecialOperador);
        exibiu = true;
      }
      if (!resp_->TextoEspecialCliente.empty()) {
        owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmExibirMsgCliente, resp_->TextoEspecialCliente);
        exibiu = true;
      }
      bool aberto = false;
      for (int via = 1; via <= numVias_; ++via) {
        const auto& linhas = via == 1 ? resp_->ImagemComprovante1aVia : resp_->ImagemComprovante2aVia;
        // A copy without lines is skipped. The report opens at the first copy that has some, so an
        // empty first copy does not leave a blank report.
        if (linhas.empty()) continue;
        if (!aberto) {
          owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeAbreGerencial);
          aberto = true;
        } else {
          owner_.ComandarECF(TRUDaTEFDOperacaoECF::opePulaLinhas);
          char msg[64];
          std::snprintf(msg, sizeof msg, "Destaque a %dª Via", via);
          owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmDestaqueVia, msg);
        }
        owner_.ECFImprimeVia(TRUDaTEFDTipoRelatorio::trGerencial, via, linhas);
      }
      if (aberto) owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaGerencial);
      impresso = true;
      if (exibiu) {
        const auto t0 = Clock::now();
        // Keeps the customer and operator messages up for about five seconds from the start of the
        // printing. The serial time is in days, hence the factor 86400. Two clocks are watched and
        // the first to reach five seconds ends the wait.
        while (segundosDesde(t0) < 5 && (owner_.Relogio().toSerial() - inicio.toSerial()) * 86400.0 < 5.0)
          owner_.Espera(owner_.EsperaSleep());
        owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmRemoverMsgOperador, "");
        owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmRemoverMsgCliente, "");
      }
    } catch (const ERUDaTEFDECF&) {
      // The messages are removed here as well, because the jump from the printer error skipped the
      // normal removal.
      impresso = false;
      if (exibiu) {
        owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmRemoverMsgOperador, "");
        owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmRemoverMsgCliente, "");
      }
    } catch (...) {
      owner_.BloquearMouseTeclado(false);
      throw;
    }
    if (impresso) break;
    if (owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo, "Erro na impressão.\r\nDeseja tentar novamente ?") !=
        mrYes)
      break;
  }
  // The backup name is kept apart: confirming or undoing clears the response.
  const std::string backup = owner_.Resp().ArqBackup();
  const bool confirmar = owner_.Resp().Confirmar;
  for (int volta = 0; volta < kTentativasRecuperacao && ArquivoExiste(backup); ++volta) {
    if (confirmar) {
      try {
        // A receipt that came out confirms the transaction; one the operator gave up on undoes it.
        if (impresso)
          CNF();
        else
          NCN();
      } catch (...) {
      }
    }
    ApagarArquivoSemErro(backup);
  }
  owner_.BloquearMouseTeclado(false);
  // Thrown last, after the transaction is settled and the keyboard is free again.
  if (!impresso) throw ERUDaTEFDECF("Impressão de Relatório Falhou");
}

// Recovery for a coupon that was completed: each backup is confirmed and listed, then the operator
// is asked to reprint. The front file stays in place until it is dealt with, so a failure simply
// takes it again in the next round.
void TRUDaTEFDClass::ConfirmarEReimprimirTransacoesPendentes() {
  std::vector<std::string> arquivos = ArquivosBackup();
  auto& pend = owner_.RespostasPendentes();
  pend.Clear();
  bool achou = false;  // a transaction confirmed here
  std::string nsus;
  int tentativas = 0;
  while (!arquivos.empty()) {
    const std::string arq = arquivos.front();
    if (!ArquivoExiste(arq)) {
      arquivos.erase(arquivos.begin());
      tentativas = 0;
      continue;
    }
    try {
      resp_->LeArquivo(arq);
      // The copy is taken first: the confirmation request clears the response.
      auto copia = CriarResposta(resp_->TipoGP == TRUDaTEFDTipo::gpNenhum ? tipo_ : resp_->TipoGP);
      copia->Assign(*resp_);
      // Asked on the copy, but the NCN that follows reads resp_, which still holds the same
      // transaction at this point.
      if (!TransacaoRegistrada(*copia)) {
        // Approved but never recorded as a payment: undone, the operator told by the NCN.
        NCN();
        ApagarArquivo(arq);
        arquivos.erase(arquivos.begin());
        tentativas = 0;
        continue;
      }
      CNF();
      achou = true;
      const std::string nsu = copia->NSU;
      pend.Add(std::move(copia));
      if (!rtl::Trim(nsu).empty()) nsus += "NSU: " + nsu + "\r\n";
      // Deleted only after the CNF has returned, so a confirmation that fails still has its file
      // for another try.
      ApagarArquivo(arq);
      arquivos.erase(arquivos.begin());
      tentativas = 0;
    } catch (...) {
      // Tried again a few times; a backup that keeps failing stays for the next start.
      if (++tentativas >= kTentativasRecuperacao) {
        GravaLog(name_ + " ConfirmarEReimprimirTransacoesPendentes: mantido para o próximo início: " + arq);
        arquivos.erase(arquivos.begin());
        tentativas = 0;
      }
    }
  }
  if (!pend.empty() && owner_.OnDepoisConfirmarTransacoes) owner_.OnDepoisConfirmarTransacoes(pend);
  pend.Clear();
  if (achou) {
    owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK,
                      "Transação TEF efetuada.\r\nFavor reimprimir último Cupom.\r\n" + nsus +
                          "\r\n(Para Cielo utilizar os 6 últimos dígitos.)");
  }
}

// Recovery for a sale that was not completed: each backup, and then the response file, is undone
// by NCN or CNC. Those undone are collected so that a second file for the same transaction does
// not cancel it twice, and they are handed to the callback at the end.
void TRUDaTEFDClass::CancelarTransacoesPendentesClass() {
  GravaLog(name_ + " CancelarTransacoesPendentesClass ");
  std::vector<std::string> arquivos = ArquivosBackup();
  // Unconfirmed ones (and cancellations/administrative ones) first, newest first.
  {
    std::vector<std::string> frente, resto;
    std::vector<bool> mover(arquivos.size(), false);
    for (std::size_t i = 0; i < arquivos.size(); ++i) {
      TRUDaTEFDRespTXT r;
      try {
        r.LeArquivo(arquivos[i]);
      } catch (...) {
      }
      mover[i] = ocorreEm(r.Header, "CNC|ADM") || !r.CNFEnviado;
    }
    // If 001 is already confirmed and 002 and 003 are not, the order becomes 003, 002, 001.
    for (std::size_t k = arquivos.size(); k-- > 0;)
      if (mover[k]) frente.push_back(arquivos[k]);
    for (std::size_t k = 0; k < arquivos.size(); ++k)
      if (!mover[k]) resto.push_back(arquivos[k]);
    arquivos = frente;
    arquivos.insert(arquivos.end(), resto.begin(), resto.end());
  }
  // Put last because it is often the same transaction as one of the backups. By then it is
  // recognised as a repeat and just deleted.
  if (ArquivoExiste(arqResp_)) arquivos.push_back(arqResp_);

  TRUDaTEFDRespostasPendentes desfeitas;
  int tentativas = 0;
  while (!arquivos.empty()) {
    const std::string arq = arquivos.front();
    // The count of failures belongs to the file at the front, so it starts again at zero whenever
    // that file leaves the list.
    auto descartar = [&] {
      arquivos.erase(arquivos.begin());
      tentativas = 0;
    };
    if (!ArquivoExiste(arq)) {
      descartar();
      continue;
    }
    try {
      leParaDesfazer(*resp_, arq);
      bool repetida = false;
      for (int i = 0; i < desfeitas.Count(); ++i) {
        const auto& d = desfeitas[i];
        // Text responses and gpVeSPague are compared by network, NSU, finalisation and amount. For
        // other drivers the same linked document is enough, so one cancellation covers all files
        // of that document.
        if (dynamic_cast<TRUDaTEFDRespTXT*>(resp_.get()) || tipo_ == TRUDaTEFDTipo::gpVeSPague) {
          repetida = d.Rede == resp_->Rede && d.NSU == resp_->NSU && d.Finalizacao == resp_->Finalizacao &&
                     d.ValorTotal == resp_->ValorTotal;
        } else {
          repetida = d.DocumentoVinculado == resp_->DocumentoVinculado;
        }
        if (repetida) break;
      }
      if (repetida) {
        // These drivers still report each repeated file to the callback, although no further
        // cancellation is sent for it.
        if (!dynamic_cast<TRUDaTEFDRespTXT*>(resp_.get()) && tipo_ != TRUDaTEFDTipo::gpVeSPague) {
          auto c = CriarResposta(resp_->TipoGP == TRUDaTEFDTipo::gpNenhum ? tipo_ : resp_->TipoGP);
          c->Assign(*resp_);
          desfeitas.Add(std::move(c));
        }
        ApagarArquivo(arq);
        descartar();
        continue;
      }
      // Copied before the undoing, because CNC and NCN start a request that clears resp_.
      auto copia = CriarResposta(resp_->TipoGP == TRUDaTEFDTipo::gpNenhum ? tipo_ : resp_->TipoGP);
      copia->Assign(*resp_);
      try {
        if (owner_.OnAntesCancelarTransacao) owner_.OnAntesCancelarTransacao(*copia);
      } catch (...) {
      }
      bool feito = true;
      // A confirmed transaction can no longer be undone by NCN and needs a cancellation of its
      // own. A cheque goes by NCN even when it is confirmed.
      if (resp_->CNFEnviado && resp_->Header != "CHQ") {
        if (!CNC()) {
          // A yes throws into the catch below, which counts the try and leaves the file at the
          // front. Otherwise the file is dropped, and the transaction is not reported as undone.
          if (owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo,
                                "Não foi possível Cancelar a Transação TEF.\r\nDeseja tentar novamente ?") == mrYes)
            throw ERUDaTEFDErro("CNC nao efetuado");
          feito = false;
        }
      } else {
        NCN();
      }
      ApagarArquivo(arq);
      descartar();
      if (feito) desfeitas.Add(std::move(copia));
    } catch (...) {
      if (++tentativas >= kTentativasRecuperacao) {
        GravaLog(name_ + " CancelarTransacoesPendentesClass: mantido para o próximo início: " + arq);
        descartar();
      }
    }
  }
  if (owner_.OnDepoisCancelarTransacoes) owner_.OnDepoisCancelarTransacoes(desfeitas);
  // NCN stays silent for this type, so the operator gets a single message here instead of one for
  // each transaction.
  if (tipo_ == TRUDaTEFDTipo::gpTefAuttar && !desfeitas.empty())
    owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK, "Transação TEF não Efetuada Reter o Cupom Fiscal!");
}

// Confirms the earlier payments of this sale that belong to the current manager. Payments already
// confirmed are skipped, so calling it before each new card sends one CNF per payment.
void TRUDaTEFDClass::ConfirmarTransacoesAnteriores() {
  GravaLog("ConfirmarTransacoesAnteriores");
  auto& pend = owner_.RespostasPendentes();
  for (int i = 0; i < pend.Count(); ++i) {
    TRUDaTEFDResp& r = pend[i];
    if (r.CNFEnviado || r.TipoGP != owner_.GPAtual() || !OperacaoDePagamento(r.Header)) continue;
    CNF(r.Rede, r.NSU, r.Finalizacao, r.DocumentoVinculado);
    r.SetCNFEnviado(true);
    // The backup is rewritten with the mark because CancelarTransacoesPendentesClass chooses
    // between CNC and NCN by the CNFEnviado it reads from that file.
    if (!r.ArqBackup().empty()) GravarBytes(r.ArqBackup(), Utf8ParaCp1252(TextoSeguro(r.Conteudo)), true);
    ApagarArquivo(r.ArqRespPendente);
  }
}

bool TRUDaTEFDClass::OperacaoDePagamento(const std::string& header) { return ocorreEm(header, "CRT|CHQ"); }

// Checks made before a request exists, so a refused amount leaves no file behind. It also
// refreshes SaldoAPagar from the printer, on which the later balance checks rest.
void TRUDaTEFDClass::ValidarPagamento(rtl::Decimal valor) {
  // Rounded before the test: 0.004 becomes 0.00 and is refused.
  valor = valor.round(2, rtl::Rounding::HalfEven);
  if (!valor.isPositive()) throw ERUDaTEFDErro("Valor inválido");
  char e = owner_.EstadoECF();
  if (e != 'N' && e != 'P' && e != 'V')
    throw ERUDaTEFDErro("ECF deve estar em Estado de \"Venda\", \"Pagamento\" ou \"Não Fiscal\"");
  auto& pend = owner_.RespostasPendentes();
  pend.SaldoAPagar = owner_.InfoECFAsDouble(TRUDaTEFDInfoECF::ineSubTotal, TRUDaTEFD::kSemPadrao) -
                     owner_.InfoECFAsDouble(TRUDaTEFDInfoECF::ineTotalAPagar, rtl::Decimal());
  const rtl::Decimal restante = pend.SaldoRestante();
  if (owner_.TrocoMaximo.isPositive()) {
    // With 50.00 left and a maximum change of 20.00, 70.01 still passes and 70.02 is refused.
    if (valor - (restante + owner_.TrocoMaximo) > rtl::Decimal::fromRaw(100))  // more than a cent over
      throw ERUDaTEFDErro("Operação TEF permite Troco Máximo de R$ " + owner_.TrocoMaximo.edit(2));
  } else if (valor > restante) {
    throw ERUDaTEFDErro("Operação TEF deve ser limitada ao Saldo restante a Pagar");
  }
  const int max = owner_.NumeroMaximoCartoes();
  if (owner_.MultiplosCartoes() && max > 0) {
    if (pend.Count() >= max)
      throw ERUDaTEFDErro("Multiplos Cartões Limitado a " + std::to_string(max) + " operações.");
    // The last free card has to settle the sale. With a maximum of 3 and 2 pending, 3 - 2 = 1, so
    // the amount must equal the balance.
    if (EhTXT() && valor != restante && max - pend.Count() <= 1)
      throw ERUDaTEFDErro("Multiplos Cartões Limitado a " + std::to_string(max) + " operações." + "\r\n" +
                          "Esta Operação TEF deve ser igual ao Saldo a Pagar");
  }
}

// --- operations --------------------------------------------------------------------------

void TRUDaTEFDClass::ATV() {
  // No response is read: the status file alone shows that the manager is active, and its absence
  // raises the error VerificaAtivo waits for.
  IniciarRequisicao("ATV");
  FinalizarRequisicao();
}

bool TRUDaTEFDClass::ADM() {
  IniciarRequisicao("ADM");
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  LerRespostaRequisicao();
  // Taken now because printing may send a CNF, and that clears resp_.
  bool ok = resp_->TransacaoAprovada();
  try {
    ProcessarResposta();
  } catch (...) {
    // The cycle is closed on an error as well; otherwise the request would stay open and its
    // response file would remain on disk.
    FinalizarResposta(true);
    throw;
  }
  FinalizarResposta(true);
  return ok;
}

bool TRUDaTEFDClass::CRT(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
                         int moeda) {
  // Has to come before the request, since it loads the balance that ProcessarRespostaPagamento
  // compares with the amount.
  ValidarPagamento(valor);
  IniciarRequisicao("CRT");
  req_.SetDocumentoVinculado(documentoVinculado);
  req_.SetValorTotal(valor);
  req_.SetMoeda(moeda);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  return ProcessarRespostaPagamento(indiceFPG_ECF, valor);
}

bool TRUDaTEFDClass::CHQ(rtl::Decimal valor, const std::string& indiceFPG_ECF, const std::string& documentoVinculado,
                         const std::string& cmc7, char tipoPessoa, const std::string& documentoPessoa,
                         const rtl::Date& dataCheque, const std::string& banco, const std::string& agencia,
                         const std::string& agenciaDC, const std::string& conta, const std::string& contaDC,
                         const std::string& cheque, const std::string& chequeDC, const std::string& compensacao) {
  ValidarPagamento(valor);
  IniciarRequisicao("CHQ");
  req_.SetDocumentoVinculado(documentoVinculado);
  req_.SetValorTotal(valor);
  req_.SetCMC7(cmc7);
  // A space stands for no type given, and the field is then left out of the request.
  if (tipoPessoa != ' ') req_.SetTipoPessoa(tipoPessoa);
  req_.SetDocumentoPessoa(documentoPessoa);
  req_.SetDataCheque(dataCheque);
  req_.SetBanco(banco);
  req_.SetAgencia(agencia);
  req_.SetAgenciaDC(agenciaDC);
  req_.SetConta(conta);
  req_.SetContaDC(contaDC);
  req_.SetCheque(cheque);
  req_.SetChequeDC(chequeDC);
  req_.SetMoeda(0);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  LerRespostaRequisicao();
  // With no receipt lines and status "0", this only shows the operator text. The response file is
  // still there, so ProcessarRespostaPagamento can read the same answer again.
  if (resp_->QtdLinhasComprovante == 0 && resp_->StatusTransacao == "0") ProcessarResposta();
  return ProcessarRespostaPagamento(indiceFPG_ECF, valor);
}

bool TRUDaTEFDClass::CNC() {
  if (!EhTXT()) {
    // Drivers without exchange files cancel through their own call.
    const std::string rede = resp_->Rede, nsu = resp_->NSU, aut = resp_->CodigoAutorizacaoTransacao;
    return CNC(rede, nsu, resp_->DataHoraTransacaoComprovante, resp_->ValorTotal, aut);
  }
  // The fields of the transaction to cancel come from resp_, which IniciarRequisicao clears, so
  // they are taken from a copy.
  auto copiaPtr = CriarResposta(tipo_);
  copiaPtr->Assign(*resp_);
  const TRUDaTEFDResp& copia = *copiaPtr;
  IniciarRequisicao("CNC");
  req_.SetDocumentoVinculado(copia.DocumentoVinculado);
  req_.SetValorTotal(copia.ValorTotal);
  req_.SetCMC7(copia.CMC7);
  if (copia.TipoPessoa != ' ') req_.SetTipoPessoa(copia.TipoPessoa);
  req_.SetDocumentoPessoa(copia.DocumentoPessoa);
  req_.SetDataCheque(copia.DataCheque);
  req_.SetRede(copia.Rede);
  req_.SetNSU(copia.NSU);
  req_.SetDataHoraTransacaoComprovante(copia.DataHoraTransacaoComprovante);
  req_.SetCodigoAutorizacaoTransacao(copia.CodigoAutorizacaoTransacao);
  req_.SetBanco(copia.Banco);
  req_.SetAgencia(copia.Agencia);
  req_.SetAgenciaDC(copia.AgenciaDC);
  req_.SetConta(copia.Conta);
  req_.SetContaDC(copia.ContaDC);
  req_.SetCheque(copia.Cheque);
  req_.SetChequeDC(copia.ChequeDC);
  req_.SetMoeda(copia.Moeda);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  LerRespostaRequisicao();
  bool ok = resp_->TransacaoAprovada();
  try {
    ProcessarResposta();
  } catch (...) {
    FinalizarResposta(true);
    throw;
  }
  FinalizarResposta(true);
  return ok;
}

bool TRUDaTEFDClass::CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dataHoraTransacao,
                         rtl::Decimal valor, const std::string& codigoAutorizacaoTransacao) {
  // Same cycle as the form without arguments, but only the values passed in are sent; document and
  // cheque fields are left out.
  IniciarRequisicao("CNC");
  req_.SetValorTotal(valor);
  req_.SetRede(rede);
  req_.SetNSU(nsu);
  req_.SetDataHoraTransacaoComprovante(dataHoraTransacao);
  if (!codigoAutorizacaoTransacao.empty()) req_.SetCodigoAutorizacaoTransacao(codigoAutorizacaoTransacao);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  LerRespostaRequisicao();
  bool ok = resp_->TransacaoAprovada();
  try {
    ProcessarResposta();
  } catch (...) {
    FinalizarResposta(true);
    throw;
  }
  FinalizarResposta(true);
  return ok;
}

// The arguments are copied: starting the request clears the response they come from.
void TRUDaTEFDClass::CNF() {
  const std::string rede = resp_->Rede, nsu = resp_->NSU, fin = resp_->Finalizacao, doc = resp_->DocumentoVinculado;
  CNF(rede, nsu, fin, doc);
}

void TRUDaTEFDClass::CNF(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
                         const std::string& documentoVinculado) {
  // Ends with the acknowledgement in the status file; no response is awaited. A missing
  // acknowledgement throws, and the recovery relies on that to keep its backup.
  IniciarRequisicao("CNF");
  req_.SetDocumentoVinculado(documentoVinculado);
  req_.SetRede(rede);
  req_.SetNSU(nsu);
  req_.SetFinalizacao(finalizacao);
  FinalizarRequisicao();
}

void TRUDaTEFDClass::NCN() {
  // Copied for the same reason as in CNF. The amount is only needed for the message to the
  // operator.
  const std::string rede = resp_->Rede, nsu = resp_->NSU, fin = resp_->Finalizacao, doc = resp_->DocumentoVinculado;
  NCN(rede, nsu, fin, resp_->ValorTotal, doc);
}

void TRUDaTEFDClass::NCN(const std::string& rede, const std::string& nsu, const std::string& finalizacao,
                         rtl::Decimal valor, const std::string& documentoVinculado) {
  IniciarRequisicao("NCN");
  req_.SetDocumentoVinculado(documentoVinculado);
  req_.SetRede(rede);
  req_.SetNSU(nsu);
  req_.SetFinalizacao(finalizacao);
  FinalizarRequisicao();
  // For this type, CancelarTransacoesPendentesClass gives one message at the end instead.
  if (tipo_ == TRUDaTEFDTipo::gpTefAuttar) return;
  std::string texto;
  if (!rede.empty()) texto += "Rede: " + rede + "\r\n";
  if (!nsu.empty()) texto += "NSU: " + nsu + "\r\n";
  // A zero amount, as left by a field that could not be read, is not shown.
  if (valor.raw() != 0) texto += "Valor: " + valor.edit(2);
  std::string msg = "Última Transação TEF foi cancelada";
  if (!texto.empty()) msg += "\r\n\r\n" + texto;
  owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmOK, msg);
}

bool TRUDaTEFDClass::PRE(rtl::Decimal valor, const std::string& documentoVinculado, int moeda) {
  // Runs outside the payment path: the balance is not checked, earlier cards are not confirmed and
  // nothing is added to the pending payments.
  IniciarRequisicao("PRE");
  req_.SetDocumentoVinculado(documentoVinculado);
  req_.SetValorTotal(valor);
  req_.SetMoeda(moeda);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  LerRespostaRequisicao();
  bool ok = resp_->TransacaoAprovada();
  try {
    ProcessarResposta();
  } catch (...) {
    FinalizarResposta(true);
    throw;
  }
  FinalizarResposta(true);
  return ok;
}

bool TRUDaTEFDClass::CDP(const std::string& entidadeCliente, std::string& resposta) {
  IniciarRequisicao("CDP");
  req_.GravaInformacao(6, 0, entidadeCliente);
  IncluirDadosAutomacao();
  FinalizarRequisicao();
  LerRespostaRequisicao();
  bool ok = resp_->TransacaoAprovada();
  // Copied out before FinalizarResposta clears the response. It is filled whether or not the
  // answer was approved, so callers go by the returned value.
  resposta = resp_->DocumentoPessoa;
  FinalizarResposta(true);
  return ok;
}

void TRUDaTEFDClass::ExibirMensagemPinPad(const std::string&) {
  throw ERUDaTEFDErro("ExibirMensagemPinPad não disponível para: " + NomeClasse());
}

// --- drivers without the file cycle ------------------------------------------------------

bool TRUDaTEFDClass::ProcessarPagamentoDireto(const std::string& indiceFPG_ECF, rtl::Decimal valor,
                                              std::unique_ptr<TRUDaTEFDResp> copiaPtr, const std::string& pergunta,
                                              bool desbloquearNoFim) {
  // Starts where the file cycle would have delivered its answer: the driver must already have put
  // an approved response in resp_. The passed object becomes the copy kept in the pending list and
  // has to be of the type the driver uses.
  resp_->SetIndiceFPG_ECF(indiceFPG_ECF);
  // Saved before the coupon is touched, for the same reason as in the file cycle.
  CopiarResposta();
  resp_->ViaClienteReduzida = owner_.ImprimirViaClienteReduzida;
  copiaPtr->Assign(*resp_);
  TRUDaTEFDResp& copia = *copiaPtr;
  auto& pend = owner_.RespostasPendentes();
  pend.Add(std::move(copiaPtr));
  if (owner_.AutoEfetuarPagamento()) {
    bool feito = false;
    try {
      for (;;) {
        try {
          owner_.ECFPagamento(indiceFPG_ECF, valor);
          pend.SaldoAPagar = (pend.SaldoAPagar - valor).round(2, rtl::Rounding::HalfEven);
          copia.SetOrdemPagamento(pend.Count() + 1);
          feito = true;
          break;
        } catch (const ERUDaTEFDECF&) {
          // If the operator does not want another try, the coupon is cancelled, and a failure of
          // that is ignored so that the payments are still undone below.
          if (owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo, pergunta) != mrYes) {
            try {
              owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeCancelaCupom);
            } catch (...) {
            }
            break;
          }
        }
      }
    } catch (...) {
      // An error other than one from the printer also undoes the pending payments before it is
      // passed on.
      owner_.CancelarTransacoesPendentes();
      throw;
    }
    if (!feito) {
      owner_.CancelarTransacoesPendentes();
      // Still true, as the manager did approve; the undoing shows only in the pending list and its
      // callbacks.
      return true;
    }
  }
  if (!pend.SaldoRestante().isPositive() && owner_.AutoFinalizarCupom()) {
    owner_.FinalizarCupom(desbloquearNoFim);
    owner_.ImprimirTransacoesPendentes();
  }
  return true;
}

// Prints ready-made lines as one management report and asks for another try after a printer error.
// comMensagem adds the keyboard lock and the operator message. Unlike ImprimirRelatorio, it
// neither settles the transaction nor throws when the operator gives up.
void TRUDaTEFDClass::ImprimirLinhasGerencial(const std::vector<std::string>& linhas, bool comMensagem) {
  CopiarResposta();
  if (comMensagem) owner_.BloquearMouseTeclado(true);
  try {
    for (int tentativa = 0;; ++tentativa) {
      bool impresso = false;
      try {
        // The first try takes the printer as it is. Only a repeat has to close what the failed one
        // may have left open.
        if (tentativa > 0) {
          char e = owner_.EstadoECF();
          if (e == 'C') owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaVinculado);
          else if (e == 'G' || e == 'R') owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaGerencial);
          else if (e == 'P' || e == 'V') owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeCancelaCupom);
          if (owner_.EstadoECF() != 'L') throw ERUDaTEFDECF("ECF não está LIVRE");
        }
        const rtl::DateTime inicio = owner_.Relogio();
        if (comMensagem) owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmExibirMsgOperador, "IMPRIMINDO...");
        if (!linhas.empty()) {
          owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeAbreGerencial);
          owner_.ECFImprimeVia(TRUDaTEFDTipoRelatorio::trGerencial, 1, linhas);
          owner_.ComandarECF(TRUDaTEFDOperacaoECF::opeFechaGerencial);
          impresso = true;
        }
        if (comMensagem) {
          if (impresso) {
            // A cap on the passes ends the wait even if the owner's clock stands still: a sleep of
            // 250 gives 5000 / 250 + 1 = 21. The lower bound of 1 prevents a division by zero.
            const int passos = 5000 / std::max(owner_.EsperaSleep(), 1) + 1;
            for (int n = 0; n < passos && (owner_.Relogio().toSerial() - inicio.toSerial()) * 86400.0 < 5.0; ++n)
              owner_.Espera(owner_.EsperaSleep());
          }
          owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmRemoverMsgOperador, "");
        }
      } catch (const ERUDaTEFDECF&) {
        impresso = false;
      }
      if (impresso) break;
      if (owner_.DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo, kImpressoraNaoResponde) != mrYes) break;
    }
  } catch (...) {
    // The lock was taken only with comMensagem, so it is released under the same condition.
    if (comMensagem) owner_.BloquearMouseTeclado(false);
    throw;
  }
  if (comMensagem) owner_.BloquearMouseTeclado(false);
}

}  // namespace tef
