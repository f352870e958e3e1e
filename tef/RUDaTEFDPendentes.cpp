// The component's handling of the approved responses waiting for their receipt: closing
// the receipt with the card payments, printing the card receipts, confirming, undoing
// or forgetting them.
#include <cstdio>

#include "tef/RUDaTEFD.h"
#include "tef/RUDaTEFDClass.h"

namespace tef {

namespace {
using Msg = TRUDaTEFDOperacaoMensagem;
using Ecf = TRUDaTEFDOperacaoECF;
constexpr const char* kErroImpressao = "Erro na impressão.\r\nDeseja tentar novamente ?";
// Attempts for one pending response before it is left to its backup copy.
constexpr int kTentativas = 3;
}  // namespace

void TRUDaTEFD::AgruparRespostasPendentes(TRUDaTEFDArrayGrupoRespostasPendentes& grupo) {
  grupo.clear();
  for (int i = 0; i < respostasPendentes_.Count(); ++i) {
    const auto& r = respostasPendentes_[i];
    TRUDaTEFDGrupoRespostasPendentes* g = nullptr;
    for (auto& e : grupo)
      if (e.IndiceFPG_ECF == r.IndiceFPG_ECF() && e.OrdemPagamento == r.OrdemPagamento()) g = &e;
    if (!g) {
      grupo.push_back({r.IndiceFPG_ECF(), r.OrdemPagamento(), rtl::Decimal()});
      // Adding to the vector can move its elements, so the pointer is taken afresh after the
      // insertion and not kept beyond this response.
      g = &grupo.back();
    }
    g->Total = g->Total + r.ValorTotal;
  }
  // Exchanges neighbours until nothing moves. Only a strictly smaller order is swapped, so groups
  // with equal orders keep the sequence in which they were found; unnumbered ones (0) come first
  // and those marked 999 last.
  for (bool trocou = true; trocou;) {
    trocou = false;
    for (std::size_t i = 1; i < grupo.size(); ++i)
      if (grupo[i].OrdemPagamento < grupo[i - 1].OrdemPagamento) {
        std::swap(grupo[i], grupo[i - 1]);
        trocou = true;
      }
  }
}

// Enters one payment in the ECF for each group without a number, then writes the number into the
// responses so that a repeated run recognises them.
void TRUDaTEFD::registrarPagamentos() {
  TRUDaTEFDArrayGrupoRespostasPendentes grupos;
  AgruparRespostasPendentes(grupos);
  int ordem = 0;
  for (const auto& g : grupos) {
    // A group that already has a number was registered before: its number is taken over and no
    // second payment is made.
    if (g.OrdemPagamento != 0) {
      ordem = g.OrdemPagamento;
    } else {
      ++ordem;
      // The subtotal is asked again for each group, since every payment made can change it; once
      // it is no longer positive, no more payments are sent.
      if (InfoECFAsDouble(TRUDaTEFDInfoECF::ineSubTotal, kSemPadrao).isPositive() && g.Total.isPositive())
        ECFPagamento(g.IndiceFPG_ECF, g.Total);
    }
    for (int i = 0; i < respostasPendentes_.Count(); ++i) {
      auto& r = respostasPendentes_[i];
      if (r.IndiceFPG_ECF() != g.IndiceFPG_ECF) continue;
      // ImprimirTransacoesPendentes takes an order of 999 as the sign to print in a management
      // report instead of a linked receipt.
      if (r.Header == "CHQ" && CHQEmGerencial) {
        r.SetOrdemPagamento(999);
        --ordem;
      } else {
        r.SetOrdemPagamento(ordem);
      }
    }
  }
}

// True when the receipt was closed or left open on purpose (nothing paid yet).
bool TRUDaTEFD::fecharCupom() {
  // With a positive subtotal the payments are printed first and the subtotal is read again; the
  // closing command goes out only when nothing remains. The false exits leave the receipt open,
  // and FinalizarCupom takes them as the end of its work, not as an error.
  if (InfoECFAsDouble(TRUDaTEFDInfoECF::ineSubTotal, kSemPadrao).isPositive()) {
    if (!InfoECFAsDouble(TRUDaTEFDInfoECF::ineTotalAPagar, rtl::Decimal()).isPositive()) return false;
    ComandarECF(Ecf::opeImprimePagamentos);
    if (InfoECFAsDouble(TRUDaTEFDInfoECF::ineSubTotal, kSemPadrao).isPositive()) return false;
  }
  ComandarECF(Ecf::opeFechaCupom);
  return true;
}

// Drives the receipt from state to state until the ECF is free. An ECF error leads to the question
// whether to try again, while any other error ends the method. Whenever it ends without success
// the pending transactions are cancelled, so no approved payment stays behind for a receipt that
// was not finished.
void TRUDaTEFD::FinalizarCupom(bool desbloquear) {
  GravaLog(std::string("FinalizarCupom") + (desbloquear ? ", DesbloquearMouseTecladoNoTermino" : ""));
  bool feito = false;
  try {
    for (;;) {
      try {
        BloquearMouseTeclado(true);
        char emulado = 'N';
        char estado = EstadoECF();
        const bool naoFiscal = estado == 'N';
        // A non-fiscal receipt answers N all along: subtotal, payments and closing run in
        // turn. The loop is bounded: each state is passed a limited number of times.
        for (int passos = 0; estado != 'L'; ++passos) {
          if (passos > 30) throw ERUDaTEFDECF("Erro ao obter Estado do ECF");
          if (estado == 'O') throw ERUDaTEFDECF("Erro ao obter Estado do ECF");
          if (naoFiscal) {
            // Starting from N, the passes therefore run V, P, N and then V again, until the ECF
            // reports L or fecharCupom returns false.
            emulado = emulado == 'N' ? 'V' : emulado == 'V' ? 'P' : 'N';
            estado = emulado;
          }
          bool parar = false;
          try {
            if (estado == 'V') {
              ECFSubtotaliza(respostasPendentes_.TotalDesconto());
            } else if (estado == 'P') {
              if (!autoEfetuarPagamento_) registrarPagamentos();
              parar = !fecharCupom();
            } else if (estado == 'N') {
              parar = !fecharCupom();
            } else {
              throw ERUDaTEFDErro("ECF deve estar em Venda ou Pagamento");
            }
          } catch (...) {
            // For a non-fiscal receipt, a failure in the V or P step is ignored and the next pass
            // goes on; only the N step reports its error. For a fiscal one every error is passed
            // on.
            if (!naoFiscal || emulado == 'N') throw;
          }
          if (parar) break;
          estado = EstadoECF();
        }
        feito = true;
        if (desbloquear) BloquearMouseTeclado(false);
      } catch (const ERUDaTEFDECF&) {
        if (desbloquear) BloquearMouseTeclado(false);
      } catch (...) {
        if (desbloquear) BloquearMouseTeclado(false);
        throw;
      }
      if (feito) break;
      if (DoExibeMsg(Msg::opmYesNo, kErroImpressao) != mrYes) {
        try {
          // A failure here is ignored because feito is still false, and the transactions have to
          // be cancelled after the loop in any case.
          ComandarECF(Ecf::opeCancelaCupom);
        } catch (...) {
        }
        break;
      }
    }
  } catch (...) {
    CancelarTransacoesPendentes();
    throw;
  }
  if (!feito) CancelarTransacoesPendentes();
}

// Prints the copies of one response and shows its messages. msgAutenticacao goes both ways: for a
// response that is not the last it is shown and emptied here, for the last one it is left to the
// caller.
void TRUDaTEFD::imprimirResposta(TRUDaTEFDResp& r, bool ultima, TRUDaTEFDTipoRelatorio tipo,
                                 std::string& msgAutenticacao) {
  // Has to come first, since it selects the manager that tef_ stands for when the number of copies
  // is asked.
  SetGPAtual(r.TipoGP);
  const rtl::DateTime inicio = Relogio();
  int vias = tef_->NumVias();
  if (r.ImagemComprovante2aVia.empty()) vias = 1;
  // This test comes second and therefore wins: without a first copy nothing is printed, and the
  // texts appear in a single message to be acknowledged. With more than two copies, each one after
  // the first repeats the second image.
  if (r.ImagemComprovante1aVia.empty()) vias = 0;
  bool exibiu = false;
  if (vias == 0) {
    if (!r.TextoEspecialOperador.empty() || !r.TextoEspecialCliente.empty())
      DoExibeMsg(Msg::opmOK, r.TextoEspecialOperador + (r.TextoEspecialOperador.empty() ? "" : "\r\n\r\n") +
                                 r.TextoEspecialCliente);
  } else {
    if (!r.TextoEspecialOperador.empty()) {
      DoExibeMsg(Msg::opmExibirMsgOperador, r.TextoEspecialOperador);
      exibiu = true;
    }
    if (!r.TextoEspecialCliente.empty()) {
      DoExibeMsg(Msg::opmExibirMsgCliente, r.TextoEspecialCliente);
      exibiu = true;
    }
  }
  for (int via = 1; via <= vias; ++via) {
    ECFImprimeVia(tipo, via, via == 1 ? r.ImagemComprovante1aVia : r.ImagemComprovante2aVia);
    // The feed and the request to tear off are left out only after the last copy of the last
    // response, where nothing follows on the paper.
    if (via != vias || !ultima) {
      ComandarECF(Ecf::opePulaLinhas);
      char msg[64];
      std::snprintf(msg, sizeof msg, "Destaque a %dª Via", via);
      DoExibeMsg(Msg::opmDestaqueVia, msg);
    }
  }
  if (exibiu) {
    // The time is measured from the start of the method, so the printing counts towards the
    // minimum display time.
    AguardarTempoMinimoDeExibicao(inicio);
    DoExibeMsg(Msg::opmRemoverMsgOperador, "");
    DoExibeMsg(Msg::opmRemoverMsgCliente, "");
  }
  if (ExibirMsgAutenticacao && !r.Autenticacao.empty())
    msgAutenticacao = "Favor anotar no verso do Cheque:\r\n" + r.Autenticacao;
  if (!ultima && !msgAutenticacao.empty()) {
    DoExibeMsg(Msg::opmOK, msgAutenticacao);
    msgAutenticacao.clear();
  }
}

// Prints the receipts of all pending responses and then decides their fate: confirmed if printed,
// cancelled if the operator gives up. The first attempt makes one document for each payment group;
// a repeated one puts everything in a single management report.
void TRUDaTEFD::ImprimirTransacoesPendentes() {
  if (respostasPendentes_.empty()) return;
  GravaLog("ImprimirTransacoesPendentes");
  // Whatever document is still open must be closed before a new one can start. An open sale goes
  // through FinalizarCupom, which can cancel the transactions and empty the list.
  char e = EstadoECF();
  if (e == 'C') ComandarECF(Ecf::opeFechaVinculado);
  else if (e == 'G' || e == 'R') ComandarECF(Ecf::opeFechaGerencial);
  else if (e == 'N' || e == 'P' || e == 'V') FinalizarCupom(false);
  if (EstadoECF() != 'L') throw ERUDaTEFDECF("ECF não está LIVRE");

  // The files are kept here because the receipts are still to be printed; they are deleted at the
  // end. In this mode a failed printing no longer cancels anything.
  if (ConfirmarAntesDosComprovantes) ConfirmarTransacoesPendentes(false);
  TRUDaTEFDArrayGrupoRespostasPendentes grupos;
  AgruparRespostasPendentes(grupos);
  BloquearMouseTeclado(true);
  bool gerencial = false;
  bool impresso = false;
  std::string msgAutenticacao;
  // Counted only now, because the steps above can have changed the list.
  const int n = respostasPendentes_.Count();
  try {
    for (;;) {
      try {
        if (!gerencial) {
          int ultimaAberta = -1;
          bool relatorioAberto = false;
          for (const auto& g : grupos) {
            // The groups are sorted by order, so those marked 999 come last and the flag does not
            // affect the linked receipts before them.
            if (g.OrdemPagamento >= 999) gerencial = true;
            for (int i = 0; i < n; ++i) {
              auto& r = respostasPendentes_[i];
              if (r.OrdemPagamento() != g.OrdemPagamento) continue;
              // The document is opened once for each payment order, at its first response that has
              // a receipt; the following responses of the same order print into it.
              if (!r.ImagemComprovante1aVia.empty() && r.OrdemPagamento() != ultimaAberta) {
                ultimaAberta = r.OrdemPagamento();
                if (gerencial) {
                  ComandarECF(Ecf::opeAbreGerencial);
                  relatorioAberto = true;
                } else {
                  ECFAbreVinculado(r.DocumentoVinculado, g.IndiceFPG_ECF, g.Total);
                }
              }
              imprimirResposta(r, i == n - 1, gerencial ? TRUDaTEFDTipoRelatorio::trGerencial
                                                        : TRUDaTEFDTipoRelatorio::trVinculado,
                               msgAutenticacao);
            }
            if (ultimaAberta != -1) {
              ComandarECF(relatorioAberto ? Ecf::opeFechaGerencial : Ecf::opeFechaVinculado);
              relatorioAberto = false;
            }
          }
        } else {
          // The failed attempt may have left a document open, which would keep the management
          // report from opening.
          char s = EstadoECF();
          if (s == 'C') ComandarECF(Ecf::opeFechaVinculado);
          else if (s == 'G' || s == 'R') ComandarECF(Ecf::opeFechaGerencial);
          if (EstadoECF() != 'L') throw ERUDaTEFDECF("ECF não está LIVRE");
          bool aberto = false;
          for (int i = 0; i < n; ++i) {
            auto& r = respostasPendentes_[i];
            if (!aberto && !r.ImagemComprovante1aVia.empty()) {
              ComandarECF(Ecf::opeAbreGerencial);
              aberto = true;
            }
            imprimirResposta(r, i == n - 1, TRUDaTEFDTipoRelatorio::trGerencial, msgAutenticacao);
          }
          if (aberto) ComandarECF(Ecf::opeFechaGerencial);
        }
        impresso = true;
        DoExibeMsg(Msg::opmRemoverMsgOperador, "");
        DoExibeMsg(Msg::opmRemoverMsgCliente, "");
      } catch (const ERUDaTEFDECF&) {
        // Only ECF errors lead to another attempt. Any other exception goes to the outer handler,
        // which unlocks the keyboard, drops the list and passes it on.
        impresso = false;
      }
      if (impresso) break;
      if (DoExibeMsg(Msg::opmYesNo, kErroImpressao) != mrYes) break;
      // The next attempt starts again at the first response, including receipts that had already
      // been printed.
      gerencial = true;
    }
    // Transactions confirmed beforehand only lose their files, whether or not the printing
    // succeeded. Otherwise a successful printing confirms them, and a refused repetition cancels
    // both the receipt and the transactions.
    if (ConfirmarAntesDosComprovantes) {
      ApagarRespostasPendentes();
    } else if (impresso) {
      ConfirmarTransacoesPendentes(true);
    } else {
      try {
        ComandarECF(Ecf::opeCancelaCupom);
      } catch (...) {
      }
      CancelarTransacoesPendentes();
    }
  } catch (...) {
    BloquearMouseTeclado(false);
    respostasPendentes_.Clear();
    throw;
  }
  BloquearMouseTeclado(false);
  if (!msgAutenticacao.empty()) DoExibeMsg(Msg::opmOK, msgAutenticacao);
  respostasPendentes_.Clear();
}

// Confirms the pending responses in turn, each with up to three attempts; the index advances only
// after success or after the last attempt. With apagar the files and the list go too, without it
// both remain for the printing.
void TRUDaTEFD::ConfirmarTransacoesPendentes(bool apagar) {
  GravaLog("ConfirmarTransacoesPendentes");
  int tentativas = 0;
  for (int i = 0; i < respostasPendentes_.Count();) {
    auto& r = respostasPendentes_[i];
    try {
      SetGPAtual(r.TipoGP);
      // The mark is set right after the message was sent. If deleting a file then fails, the next
      // attempt skips the confirmation and repeats only the deletion.
      if (!r.CNFEnviado) {
        tef_->CNF(r.Rede, r.NSU, r.Finalizacao, r.DocumentoVinculado);
        r.SetCNFEnviado(true);
      }
      if (apagar) {
        ApagarArquivo(r.ArqRespPendente);
        ApagarArquivo(r.ArqBackup());
      }
      ++i;
      tentativas = 0;
    } catch (const std::exception& e) {
      // A response that keeps failing stays in its backup copy for the next start.
      if (++tentativas >= kTentativas) {
        GravaLog("ConfirmarTransacoesPendentes: mantida para o próximo início: " + r.ArqBackup() + " - " + e.what());
        ++i;
        tentativas = 0;
      }
    }
  }
  if (respostasPendentes_.empty()) return;
  try {
    // The handler is called while the list is still full, and it also finds there the responses
    // given up after the last attempt.
    if (OnDepoisConfirmarTransacoes) OnDepoisConfirmarTransacoes(respostasPendentes_);
  } catch (...) {
    if (apagar) respostasPendentes_.Clear();
    throw;
  }
  if (apagar) respostasPendentes_.Clear();
}

// Leaves the undoing to the enabled managers. The list is emptied even if one of them throws, and
// the exception then goes on to the caller.
void TRUDaTEFD::CancelarTransacoesPendentes() {
  try {
    for (auto& d : drivers_)
      if (d->Habilitado) d->CancelarTransacoesPendentesClass();
  } catch (...) {
    respostasPendentes_.Clear();
    throw;
  }
  respostasPendentes_.Clear();
}

// Removes the files without sending anything to the manager, so it suits only transactions whose
// outcome is already settled. After three failed attempts a response is skipped and the rest are
// still handled.
void TRUDaTEFD::ApagarRespostasPendentes() {
  GravaLog("ApagarRespostasPendentes");
  int tentativas = 0;
  for (int i = 0; i < respostasPendentes_.Count();) {
    auto& r = respostasPendentes_[i];
    try {
      SetGPAtual(r.TipoGP);
      ApagarArquivo(r.ArqRespPendente);
      ApagarArquivo(r.ArqBackup());
      ++i;
      tentativas = 0;
    } catch (...) {
      if (++tentativas >= kTentativas) {
        ++i;
        tentativas = 0;
      }
    }
  }
  respostasPendentes_.Clear();
}

}  // namespace tef
