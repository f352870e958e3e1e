/*
 * Fronts a set of payment manager drivers with one object: drivers_ owns them, tef_ points at the
 * current one, and the payment operations are passed on to it. Settings made here are copied to
 * the drivers, with rules that differ by setting. Printer and screen requests go the other way,
 * out to the application's event handlers, wrapped in logging, retries and checks that turn a bad
 * answer into an exception. The handlers must be assigned before Inicializar, which refuses to
 * start without the required ones. Selecting a manager lasts until another is selected, so
 * operations without a manager parameter depend on earlier calls.
 */
#include "tef/RUDaTEFD.h"

#include <chrono>
#include <thread>

#include "platform/os/paths.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "tef/RUDaTEFDClass.h"
#include "tef/RUDaTEFDCliSiTef.h"
#include "tef/RUDaTEFDVeSPague.h"
#include "tef/RUDaTEFDBanese.h"
#include "tef/RUDaTEFDCappta.h"
#include "tef/RUDaTEFDCliDTEF.h"
#include "tef/RUDaTEFDPayGo.h"
#include "tef/RUDaTEFDPayGoWeb.h"
#include "tef/RUDaTEFDTicketCar.h"
#include "tef/RUDaTEFFabrica.h"

namespace tef {

// Blanks around the text are dropped here and in the setters below, so a text of blanks only
// becomes empty.
void TRUDaTEFDIdentificacao::SetNomeAplicacao(const std::string& v) { NomeAplicacao = rtl::Trim(v); }
void TRUDaTEFDIdentificacao::SetVersaoAplicacao(const std::string& v) { VersaoAplicacao = rtl::Trim(v); }
void TRUDaTEFDIdentificacao::SetSoftwareHouse(const std::string& v) { SoftwareHouse = rtl::Trim(v); }
void TRUDaTEFDIdentificacao::SetRazaoSocial(const std::string& v) { RazaoSocial = rtl::Trim(v); }
void TRUDaTEFDIdentificacao::SetRegistroCertificacao(const std::string& v) { RegistroCertificacao = rtl::Trim(v); }

TRUDaTEFD::TRUDaTEFD() {
  Dormir = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };
  // CriarDrivers receives this object before tef_ is chosen, so nothing it runs may call GravaLog
  // or another method that goes through tef_. The list must not come back empty, because front()
  // is taken from it at once.
  drivers_ = CriarDrivers(*this);
  // Gives tef_ a target before the selection that follows; the methods below use it without a null
  // test.
  tef_ = drivers_.front().get();
  SetGPAtual(TRUDaTEFDTipo::gpPayGo);
}

TRUDaTEFD::~TRUDaTEFD() = default;

// With Dormir emptied there is no pause at all, so a loop that calls this needs its own limit on
// steps, as InfoECFAsString and AguardarTempoMinimoDeExibicao have.
void TRUDaTEFD::Espera(int ms) {
  if (Dormir) Dormir(ms);
}

// Searches by kind and returns the first match; drivers_ keeps ownership. A kind without a driver
// raises an error, so callers handle gpNenhum before coming here.
TRUDaTEFDClass& TRUDaTEFD::Driver(TRUDaTEFDTipo tipo) {
  for (auto& d : drivers_)
    if (d->Tipo() == tipo) return *d;
  throw ERUDaTEFDErro("Gerenciador Padrão não suportado: " + std::string(NomeTipo(tipo)));
}

namespace {
// The reference form of dynamic_cast throws std::bad_cast when the driver is of another class, so
// the factory must create each kind with the class its accessor below names.
template <class T>
T& como(TRUDaTEFDClass& d) {
  return dynamic_cast<T&>(d);
}
}  // namespace

// These accessors reach a driver without making it current, so a manager can be configured while
// another one is in use.
TRUDaTEFDPayGo& TRUDaTEFD::TEFPayGo() { return como<TRUDaTEFDPayGo>(Driver(TRUDaTEFDTipo::gpPayGo)); }
TRUDaTEFDPayGoWeb& TRUDaTEFD::TEFPayGoWeb() { return como<TRUDaTEFDPayGoWeb>(Driver(TRUDaTEFDTipo::gpPayGoWeb)); }
TRUDaTEFDBanese& TRUDaTEFD::TEFBanese() { return como<TRUDaTEFDBanese>(Driver(TRUDaTEFDTipo::gpBanese)); }
TRUDaTEFDTicketCar& TRUDaTEFD::TEFTicketCar() { return como<TRUDaTEFDTicketCar>(Driver(TRUDaTEFDTipo::gpTicketCar)); }
TRUDaTEFDCliDTEF& TRUDaTEFD::TEFCliDTEF() { return como<TRUDaTEFDCliDTEF>(Driver(TRUDaTEFDTipo::gpCliDTEF)); }
TRUDaTEFDCappta& TRUDaTEFD::TEFCappta() { return como<TRUDaTEFDCappta>(Driver(TRUDaTEFDTipo::gpCappta)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFDial() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpTefDial)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFAuttar() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpTefAuttar)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFDisc() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpTefDisc)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFHiper() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpHiperTef)); }
TRUDaTEFDCliSiTef& TRUDaTEFD::TEFCliSiTef() { return como<TRUDaTEFDCliSiTef>(Driver(TRUDaTEFDTipo::gpCliSiTef)); }
TRUDaTEFDVeSPague& TRUDaTEFD::TEFVeSPague() { return como<TRUDaTEFDVeSPague>(Driver(TRUDaTEFDTipo::gpVeSPague)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFGPU() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpTefGpu)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFGood() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpGoodCard)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFFoxWin() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpFoxWin)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFPetrocard() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpPetrocard)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFCrediShop() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpCrediShop)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFConvCard() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpConvCard)); }
TRUDaTEFDClassTXT& TRUDaTEFD::TEFCliSiTefModular() {
  return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpCliSiTefModular));
}
TRUDaTEFDClassTXT& TRUDaTEFD::TEFDirecao() { return como<TRUDaTEFDClassTXT>(Driver(TRUDaTEFDTipo::gpTefDirecao)); }

// --- settings --------------------------------------------------------------------------

void TRUDaTEFD::SetMultiplosCartoes(bool v) {
  // Setting the value it already has is accepted at any time; a real change is refused while
  // answers are pending, so that one set of answers is not handled under two settings. The next
  // two setters follow the same rule.
  if (v == multiplosCartoes_) return;
  if (!respostasPendentes_.empty())
    throw ERUDaTEFDErro("Existem Respostas Pendentes. Não é possível alterar \"MultiplosCartoes\"");
  multiplosCartoes_ = v;
}
void TRUDaTEFD::SetAutoEfetuarPagamento(bool v) {
  if (v == autoEfetuarPagamento_) return;
  if (!respostasPendentes_.empty())
    throw ERUDaTEFDErro("Existem Respostas Pendentes. Não é possível alterar \"AutoEfetuarPagamento\"");
  autoEfetuarPagamento_ = v;
}
void TRUDaTEFD::SetAutoFinalizarCupom(bool v) {
  if (v == autoFinalizarCupom_) return;
  if (!respostasPendentes_.empty())
    throw ERUDaTEFDErro("Existem Respostas Pendentes. Não é possível alterar \"AutoFinalizarCupom\"");
  autoFinalizarCupom_ = v;
}
void TRUDaTEFD::SetAutoAtivarGP(bool v) {
  autoAtivarGP_ = v;
  // Overwrites the flag in every driver, even one set individually, unlike SetNumVias below.
  for (auto& d : drivers_) d->AutoAtivarGP = v;
}
void TRUDaTEFD::SetNumVias(int v) {
  // Only drivers still holding the old common value follow the change. If the common value is 2
  // and one driver was set to 3, a call with 1 moves the others to 1 and leaves that one at 3. The
  // common value is therefore updated after the loop, which compares against the old one.
  for (auto& d : drivers_)
    if (d->NumVias() == numVias_) d->SetNumVias(v);
  numVias_ = v;
}
void TRUDaTEFD::SetEsperaSTS(int v) {
  // The same rule as for the number of copies, but limited to drivers for which EhTXT is true.
  for (auto& d : drivers_)
    if (d->EhTXT() && d->EsperaSTS == esperaSTS_) d->EsperaSTS = v;
  esperaSTS_ = v;
}
void TRUDaTEFD::SetEsperaSleep(int v) {
  // Accepts 10 to 500 milliseconds, both ends included. The value is the pause of the polling
  // loops and also the divisor of the step limit in AguardarTempoMinimoDeExibicao.
  if (v == esperaSleep_) return;
  if (v < 10) throw ERUDaTEFDErro("Valor mínimo de EsperaSleep deve ser: 10");
  if (v > 500) throw ERUDaTEFDErro("Valor máximo de EsperaSleep deve ser: 500");
  esperaSleep_ = v;
}
void TRUDaTEFD::SetArqLOG(const std::string& v) {
  // A driver given a log file of its own keeps it; the others move to the new one.
  for (auto& d : drivers_)
    if (d->ArqLOG == arqLOG_) d->ArqLOG = v;
  arqLOG_ = v;
}

std::string TRUDaTEFD::PathBackup() {
  // The default folder is worked out on first use and then kept. Setting an empty path brings the
  // default back at the next read.
  if (pathBackup_.empty()) pathBackup_ = (os::programFolder() / "TEF").string();
  return pathBackup_;
}

void TRUDaTEFD::SetPathBackup(const std::string& v) {
  if (v == pathBackup_) return;
  // Only the current manager is asked whether it is initialized.
  if (tef_ && tef_->Inicializado())
    throw ERUDaTEFDErro("PathBackup não pode ser modificado com o RUDaTEFD Inicializado");
  // Trailing separators are cut, but the last remaining character is kept, so "/" stays the root
  // folder.
  std::string t = rtl::Trim(v);
  while (t.size() > 1 && (t.back() == '\\' || t.back() == '/')) t.pop_back();
  pathBackup_ = t;
}

// --- state -----------------------------------------------------------------------------

void TRUDaTEFD::SetGPAtual(TRUDaTEFDTipo v) {
  if (v == gpAtual_) return;
  // Driver may throw, so it runs before gpAtual_ changes and a failed selection leaves both
  // members as they were. With gpNenhum, tef_ stays on the last driver and remains usable.
  if (v != TRUDaTEFDTipo::gpNenhum) tef_ = &Driver(v);
  gpAtual_ = v;
}

bool TRUDaTEFD::AguardandoResposta() const { return tef_->AguardandoResposta(); }
// The reference belongs to the current driver; after another manager is selected, call again
// instead of keeping it.
TRUDaTEFDReq& TRUDaTEFD::Req() { return tef_->Req(); }
TRUDaTEFDResp& TRUDaTEFD::Resp() { return tef_->Resp(); }

// Fires the event only on a real change, and after storing the value, so a handler that reads the
// state sees the new one.
void TRUDaTEFD::SetEstadoReq(TRUDaTEFDReqEstado v) {
  if (v == estadoReq_) return;
  estadoReq_ = v;
  if (OnMudaEstadoReq) OnMudaEstadoReq(v);
}
void TRUDaTEFD::SetEstadoResp(TRUDaTEFDRespEstado v) {
  if (v == estadoResp_) return;
  estadoResp_ = v;
  if (OnMudaEstadoResp) OnMudaEstadoResp(v);
}

// The file names are asked only of drivers for which EhTXT is true; for the others these five
// methods return an empty text.
std::string TRUDaTEFD::ArqTemp() const { return tef_->EhTXT() ? tef_->ArqTemp() : std::string(); }
std::string TRUDaTEFD::ArqReq() const { return tef_->EhTXT() ? tef_->ArqReq() : std::string(); }
std::string TRUDaTEFD::ArqSTS() const { return tef_->EhTXT() ? tef_->ArqSTS() : std::string(); }
std::string TRUDaTEFD::ArqResp() const { return tef_->EhTXT() ? tef_->ArqResp() : std::string(); }
std::string TRUDaTEFD::GPExeName() const { return tef_->EhTXT() ? tef_->GPExeName() : std::string(); }

// Written through whichever driver is current, so the selected manager decides where the line
// goes.
void TRUDaTEFD::GravaLog(const std::string& linha) { tef_->GravaLog(linha); }

// --- start and stop ----------------------------------------------------------------------

void TRUDaTEFD::Inicializar(TRUDaTEFDTipo gp) {
  // The handlers are checked before the disk or a driver is touched, so a missing one leaves
  // nothing half started.
  if (!OnExibeMsg) throw ERUDaTEFDErro("Evento \"OnExibeMsg\" não programado");
  if (!OnComandaECF) throw ERUDaTEFDErro("Evento \"OnComandaECF\" não programado");
  if (gp == TRUDaTEFDTipo::gpCliSiTef && !OnAguardaResp)
    throw ERUDaTEFDErro("Evento \"OnAguardaResp\" não programado");
  if (!OnComandaECFAbreVinculado) throw ERUDaTEFDErro("Evento \"OnComandaECFAbreVinculado\" não programado");
  if (!OnComandaECFImprimeVia) throw ERUDaTEFDErro("Evento \"OnComandaECFImprimeVia\" não programado");
  if (!OnInfoECF) throw ERUDaTEFDErro("Evento \"OnInfoECF\" não programado");

  const std::string pasta = PathBackup();
  {
    std::error_code ec;
    // The outcome is judged by the is_directory test that follows, so a folder that already exists
    // and one just created are treated alike.
    std::filesystem::create_directories(CaminhoLocal(pasta), ec);
    if (!std::filesystem::is_directory(CaminhoLocal(pasta), ec))
      throw ERUDaTEFDErro("Diretório de Backup não existente:\r\n" + pasta);
  }

  if (gp != TRUDaTEFDTipo::gpNenhum) {
    // The manager stays selected even if its start fails; the failure is undone in the driver and
    // passed to the caller.
    SetGPAtual(gp);
    try {
      tef_->SetInicializado(true);
    } catch (...) {
      tef_->DesInicializar();
      throw;
    }
    // Set only after a successful start. From then on, calls made with gpNenhum include this
    // driver.
    tef_->Habilitado = true;
    return;
  }
  // Without a named manager, one failure does not stop the rest: each failed driver is shut down,
  // its message is collected, and a single exception follows at the end. After that exception,
  // other drivers may well be initialized.
  std::string erros;
  for (auto& d : drivers_) {
    if (!d->Habilitado) continue;
    try {
      d->SetInicializado(true);
    } catch (const std::exception& e) {
      d->DesInicializar();
      erros += std::string(e.what()) + "\r\n";
    }
  }
  if (!erros.empty()) throw ERUDaTEFDErro(erros);
}

void TRUDaTEFD::DesInicializar(TRUDaTEFDTipo gp) {
  // Stops the named manager without selecting it.
  if (gp != TRUDaTEFDTipo::gpNenhum) {
    Driver(gp).SetInicializado(false);
    return;
  }
  for (auto& d : drivers_)
    if (d->Habilitado) d->SetInicializado(false);
}

bool TRUDaTEFD::Inicializado(TRUDaTEFDTipo gp) {
  // Asking about a named manager also makes it the current one, and later operations will go to
  // it.
  if (gp != TRUDaTEFDTipo::gpNenhum) SetGPAtual(gp);
  return tef_->Inicializado();
}

void TRUDaTEFD::AtivarGP(TRUDaTEFDTipo gp) {
  // Unlike ATV and ADM, activating a named manager leaves the current one unchanged.
  if (gp != TRUDaTEFDTipo::gpNenhum) {
    Driver(gp).AtivarGP();
    return;
  }
  for (auto& d : drivers_)
    if (d->Habilitado) d->AtivarGP();
}

// --- operations --------------------------------------------------------------------------

void TRUDaTEFD::ATV(TRUDaTEFDTipo gp) {
  // The selection outlives this call: a following CRT, CNC or CNF takes no manager and goes to the
  // one chosen here.
  if (gp != TRUDaTEFDTipo::gpNenhum) SetGPAtual(gp);
  tef_->ATV();
}
bool TRUDaTEFD::ADM(TRUDaTEFDTipo gp) {
  if (gp != TRUDaTEFDTipo::gpNenhum) SetGPAtual(gp);
  return tef_->ADM();
}
bool TRUDaTEFD::CRT(rtl::Decimal valor, const std::string& indice, const std::string& doc, int moeda) {
  return tef_->CRT(valor, indice, doc, moeda);
}
bool TRUDaTEFD::CHQ(rtl::Decimal valor, const std::string& indice, const std::string& doc, const std::string& cmc7,
                    char tipoPessoa, const std::string& docPessoa, const rtl::Date& dataCheque,
                    const std::string& banco, const std::string& agencia, const std::string& agenciaDC,
                    const std::string& conta, const std::string& contaDC, const std::string& cheque,
                    const std::string& chequeDC, const std::string& compensacao) {
  return tef_->CHQ(valor, indice, doc, cmc7, tipoPessoa, docPessoa, dataCheque, banco, agencia, agenciaDC, conta,
                   contaDC, cheque, chequeDC, compensacao);
}
bool TRUDaTEFD::CNC(const std::string& rede, const std::string& nsu, const rtl::DateTime& dh, rtl::Decimal valor,
                    const std::string& aut) {
  return tef_->CNC(rede, nsu, dh, valor, aut);
}
void TRUDaTEFD::CNF(const std::string& rede, const std::string& nsu, const std::string& fin, const std::string& doc) {
  tef_->CNF(rede, nsu, fin, doc);
}
void TRUDaTEFD::NCN(const std::string& rede, const std::string& nsu, const std::string& fin, rtl::Decimal valor,
                    const std::string& doc) {
  tef_->NCN(rede, nsu, fin, valor, doc);
}
bool TRUDaTEFD::PRE(rtl::Decimal valor, const std::string& doc, int moeda) { return tef_->PRE(valor, doc, moeda); }
bool TRUDaTEFD::CDP(const std::string& entidade, std::string& resposta) {
  // Cleared first so that a failed query cannot leave the caller with the text of an earlier one.
  resposta.clear();
  return tef_->CDP(entidade, resposta);
}
void TRUDaTEFD::ExibirMensagemPinPad(const std::string& msg) { tef_->ExibirMensagemPinPad(msg); }

// --- printer and screen ------------------------------------------------------------------

char TRUDaTEFD::EstadoECF() {
  std::string r = InfoECFAsString(TRUDaTEFDInfoECF::ineEstadoECF);
  // Only the first letter counts, in either case: "livre" is read as L. A blank stands for an
  // empty answer and fails the test below.
  char c = r.empty() ? ' ' : static_cast<char>(std::toupper(static_cast<unsigned char>(r[0])));
  if (std::string("CGLNOPRV").find(c) == std::string::npos)
    throw ERUDaTEFDECF(
        "Retorno de \"OnInfoEcf( ineEstadoECF, Retorno )\" deve ser:\r\n\"L\" = Livre\r\n\"V\" = Venda de "
        "Itens\r\n\"P\" - Pagamento (ou SubTotal efetuado)\r\n\"C\" ou \"R\" - CDC ou Cupom Vinculado\r\n\"G\" ou "
        "\"R\" - Relatório Gerencial\r\n\"N\" - Recebimento Não Fiscal\r\n\"O\" - Outro");
  return c;
}

std::string TRUDaTEFD::InfoECFAsString(TRUDaTEFDInfoECF operacao) {
  GravaLog("InfoECF: " + std::string(NomeInfoECF(operacao)));
  std::string retorno;
  // An empty answer is asked again, a bounded number of times.
  constexpr int kPerguntas = 20;
  // After twenty empty answers, with a pause of esperaSleep_ after each, the printer is taken as
  // not responding. A missing OnInfoECF handler ends the same way, since the text then stays
  // empty.
  for (int n = 0; retorno.empty(); ++n) {
    if (n >= kPerguntas) throw ERUDaTEFDECF("Impressora não responde.");
    try {
      if (OnInfoECF) OnInfoECF(operacao, retorno);
    } catch (const std::exception& e) {
      GravaLog(tef_->Name() + "   Erro: " + e.what());
      // An exception from the handler leaves the decision to the operator; any result other than
      // yes turns it into ERUDaTEFDECF.
      if (DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmYesNo, "Impressora não responde.\r\nDeseja continuar ?") != mrYes)
        throw ERUDaTEFDECF(e.what());
      // The handler may have filled in part of an answer before it failed, and leftover text would
      // end the loop as if it were valid.
      retorno.clear();
      // The loop's increment brings this to 0, so the operator's yes grants a full new round of
      // questions.
      n = -1;
      continue;
    }
    if (retorno.empty()) Espera(esperaSleep_);
  }
  GravaLog("    Ret: " + retorno);
  return retorno;
}

rtl::Decimal TRUDaTEFD::InfoECFAsDouble(TRUDaTEFDInfoECF operacao, rtl::Decimal defaultValue) {
  std::string r = InfoECFAsString(operacao);
  bool ok = false;
  rtl::Decimal v = LeValorDecimal(r, ok);
  if (!ok) {
    // kSemPadrao marks that no default was given, so an unreadable answer is an error; with any
    // other default, that value is used instead.
    if (defaultValue == kSemPadrao)
      throw ERUDaTEFDErro("Erro na conversão do Valor Retornado de: OnInfoECF( " + std::string(NomeInfoECF(operacao)) +
                          ")");
    v = defaultValue;
  }
  // Ties go to the even cent: 10.125 becomes 10.12 and 10.135 becomes 10.14.
  return v.round(2, rtl::Rounding::HalfEven);
}

int TRUDaTEFD::DoExibeMsg(TRUDaTEFDOperacaoMensagem operacao, const std::string& mensagem, bool manterTempoMinimo) {
  GravaLog(tef_->Name() + " DoExibeMsg: Oper: " + std::string(NomeOperacaoMensagem(operacao)) + " Mensagem: " +
           mensagem);
  // A message to the customer has its own start time, so it does not wait for one shown to the
  // operator. The reference is used twice: to wait out the earlier message and, at the end, to
  // record this one.
  rtl::DateTime& tempo = operacao == TRUDaTEFDOperacaoMensagem::opmExibirMsgCliente ? TempoInicialMensagemCliente
                                                                                    : TempoInicialMensagemOperador;
  if (!tempo.isNull()) AguardarTempoMinimoDeExibicao(tempo);
  const bool dialogo =
      operacao == TRUDaTEFDOperacaoMensagem::opmOK || operacao == TRUDaTEFDOperacaoMensagem::opmYesNo;
  if (dialogo || operacao == TRUDaTEFDOperacaoMensagem::opmDestaqueVia) RestaurarFocoAplicacao();
  // Remembered before unlocking, because BloquearMouseTeclado(false) clears tecladoBloqueado_.
  // Dialogs need the keyboard and mouse; the other messages leave the lock as it is.
  const bool reBloquear = tecladoBloqueado_ && dialogo;
  if (reBloquear) BloquearMouseTeclado(false);
  // Stays 0 when no handler sets it, which differs from mrYes, so an unanswered question does not
  // count as a yes.
  int modal = 0;
  try {
    if (OnExibeMsg) OnExibeMsg(operacao, mensagem, modal);
  } catch (...) {
    // Restores the lock before the exception leaves; otherwise input would stay open after a
    // failed dialog.
    if (reBloquear) BloquearMouseTeclado(true);
    throw;
  }
  if (reBloquear) BloquearMouseTeclado(true);
  // Taken after the handler returns, so the time counts from then. A null time tells the next
  // message that it need not wait.
  tempo = manterTempoMinimo ? Relogio() : rtl::DateTime{};
  return modal;
}

void TRUDaTEFD::DoExibeQRCode(const std::string& dados) {
  // Without a handler for the code, its data goes out as a customer message that starts with
  // "QRCODE=", which the message handler has to recognise.
  if (OnExibeQRCode)
    OnExibeQRCode(dados);
  else
    DoExibeMsg(TRUDaTEFDOperacaoMensagem::opmExibirMsgCliente, "QRCODE=" + dados);
}

void TRUDaTEFD::AguardarTempoMinimoDeExibicao(const rtl::DateTime& inicio) {
  // Bounded by the clock; a clock that stands still ends after the same time of sleeps.
  const int limitePassos = EsperaMinimaMensagemFinal * 1000 / std::max(esperaSleep_, 1) + 1;
  // The step limit is the minimum time divided by the pause, plus one: 5 seconds with pauses of
  // 250 ms allow 5000 / 250 + 1 = 21 steps.
  for (int passo = 0; passo < limitePassos; ++passo) {
    // Serial times count days, hence the factor of 86400 seconds. The comparison below drops the
    // fraction, so 4.9 seconds still count as 4 and a minimum of 5 is waited in full.
    double decorridos = (Relogio().toSerial() - inicio.toSerial()) * 86400.0;
    if (static_cast<int>(decorridos) >= EsperaMinimaMensagemFinal) break;
    GravaLog(tef_->Name() + " AguardarTempoMinimoDeExibicao: " + rtl::FormatFloat("###.##", decorridos) +
             " segundos");
    bool interromper = false;
    if (OnAguardaResp) OnAguardaResp("TempoMinimoMensagemFinal", static_cast<int>(decorridos), interromper);
    Espera(esperaSleep_);
  }
}

namespace {
// Common path of the printer commands: log, call the event, judge the result. Only a positive
// result is success and is returned; 0 raises msgZero and a negative one msgNaoTratado, each
// logged before it is thrown.
int chamaECF(TRUDaTEFD& c, const std::string& logLinha, const std::function<void(int&)>& evento,
             const std::string& msgZero, const std::string& msgNaoTratado) {
  c.GravaLog(c.TEF().Name() + logLinha);
  // Starting at -1 makes a missing handler, or one that never sets the result, come out as not
  // handled instead of failed.
  int ret = -1;
  if (evento) evento(ret);
  if (ret <= 0) {
    const std::string& msg = ret == 0 ? msgZero : msgNaoTratado;
    c.GravaLog(msg);
    throw ERUDaTEFDECF(msg);
  }
  return ret;
}
}  // namespace

int TRUDaTEFD::ComandarECF(TRUDaTEFDOperacaoECF operacao) {
  const std::string nome(NomeOperacaoECF(operacao));
  std::function<void(int&)> ev;
  // ev stays empty when no handler is assigned, and chamaECF then reports the operation as not
  // handled. Capturing by reference works because the call finishes before this method returns.
  // The printer methods below follow the same pattern.
  if (OnComandaECF) ev = [&](int& r) { OnComandaECF(operacao, tef_->Resp(), r); };
  return chamaECF(*this, " ComandarECF: Oper: " + nome, ev, "Erro ao executar Operação: [" + nome + "]",
                  "Operação [" + nome + "] não tratada em \"OnComandaECF\"");
}

int TRUDaTEFD::ECFSubtotaliza(rtl::Decimal descAcres) {
  // Without its own handler, the subtotal becomes a general command and the discount or surcharge
  // appears only in the log.
  if (!OnComandaECFSubtotaliza) {
    GravaLog(tef_->Name() + " ECFSubtotaliza: DescAcres: " + descAcres.edit(2));
    return ComandarECF(TRUDaTEFDOperacaoECF::opeSubTotalizaCupom);
  }
  int r = chamaECF(*this, " ECFSubtotaliza: DescAcres: " + descAcres.edit(2),
                   [&](int& ret) { OnComandaECFSubtotaliza(descAcres, ret); },
                   "Erro ao executar \"OnComandaECFSubtotaliza\"", "\"OnComandaECFSubtotaliza\" não tratada");
  // Runs only after the subtotal succeeded, since chamaECF throws otherwise. A failure here also
  // raises, although the subtotal itself has been done.
  ComandarECF(TRUDaTEFDOperacaoECF::opeImprimePagamentos);
  return r;
}

int TRUDaTEFD::ECFPagamento(const std::string& indice, rtl::Decimal valor) {
  std::function<void(int&)> ev;
  if (OnComandaECFPagamento) ev = [&](int& r) { OnComandaECFPagamento(indice, valor, r); };
  return chamaECF(*this, " ECFPagamento: Indice: " + indice + " Valor: " + valor.edit(2), ev,
                  "Erro ao executar \"OnComandaECFPagamento\"", "\"OnComandaECFPagamento\" não tratada");
}

int TRUDaTEFD::ECFAbreVinculado(const std::string& coo, const std::string& indice, rtl::Decimal valor) {
  std::function<void(int&)> ev;
  if (OnComandaECFAbreVinculado) ev = [&](int& r) { OnComandaECFAbreVinculado(coo, indice, valor, r); };
  return chamaECF(*this, " ECFAbreVinculado: COO: " + coo + " Indice: " + indice + " Valor: " + valor.edit(2),
                  ev, "Erro ao executar \"OnComandaECFAbreVinculado\"", "\"OnComandaECFAbreVinculado\" não tratado");
}

// The lines of the copy are handed to the handler as they are; only the report kind and the copy
// number are logged.
int TRUDaTEFD::ECFImprimeVia(TRUDaTEFDTipoRelatorio tipo, int via, const std::vector<std::string>& imagem) {
  std::function<void(int&)> ev;
  if (OnComandaECFImprimeVia) ev = [&](int& r) { OnComandaECFImprimeVia(tipo, via, imagem, r); };
  return chamaECF(*this,
                  " ECFImprimeVia: " + std::string(NomeTipoRelatorio(tipo)) + " Via: " + std::to_string(via), ev,
                  "Erro ao executar \"OnComandaECFImprimeVia\"", "\"OnComandaECFImprimeVia\" não tratado");
}

void TRUDaTEFD::BloquearMouseTeclado(bool bloqueia) {
  // Recorded whether or not a handler exists, because DoExibeMsg relies on it to decide if a
  // dialog must lift the lock and restore it.
  tecladoBloqueado_ = bloqueia;
  GravaLog(std::string("BloquearMouseTeclado: ") + (bloqueia ? "SIM" : "NAO"));
  bool tratado = false;
  if (OnBloqueiaMouseTeclado) OnBloqueiaMouseTeclado(bloqueia, tratado);
  // Clearing follows the unlock so that keys pressed during the block do not answer the next
  // dialog; this takes effect only if the application handles OnLimpaTeclado.
  if (!bloqueia) LimparTeclado();
  // Input is never blocked for the whole workstation: only the application's handler
  // decides what blocking means for its windows.
}

void TRUDaTEFD::LimparTeclado() {
  bool tratado = false;
  if (OnLimpaTeclado) OnLimpaTeclado(tratado);
}

// Called before dialogs and copy notices so that the application can bring its window forward;
// without a handler nothing happens.
void TRUDaTEFD::RestaurarFocoAplicacao() {
  bool tratado = false;
  if (OnRestauraFocoAplicacao) OnRestauraFocoAplicacao(tratado);
}

}  // namespace tef
