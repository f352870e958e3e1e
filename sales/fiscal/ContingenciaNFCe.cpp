/*
 * Takes the archive rows marked pending one by one: loads each stored XML as the component's
 * single note, asks the authority about it, and sends it only when that answer did not settle it.
 * Only the row's own UPDATE takes off the mark, so a run that stops early is resumed by the next
 * call from the rows still marked.
 */
#include "sales/fiscal/ContingenciaNFCe.h"

#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "platform/ui/segundo_plano.h"

namespace vendas::fiscal {

using namespace ::fiscal;

int TransmiteNFCeContingencia(db::Connection& c, TRUDaNFe& nfe) {
  const auto pendentes = c.query("SELECT Controle, NumFiscal, ArquivoFiscal FROM tarquivofiscal WHERE DocFiscal = "
                                 "'NFC-E' AND Protocolo = :pP ORDER BY Controle",
                                 {{"pP", std::string(kPendenteAutorizacao)}});
  int autorizadas = 0;
  for (const auto& r : pendentes) {
    nfe.NotasFiscais.Clear();
    const std::string numero = r["NumFiscal"].asString();
    std::string falha;
    bool consultada = false;
    try {
      nfe.NotasFiscais.LoadFromString(r["ArquivoFiscal"].asString());
      auto espera = ui::openWait("Enviando NFC-e " + numero + " emitida em contingência para a SEFAZ aguarde...");
      ui::EmSegundoPlano([&nfe] { nfe.Consultar(); });
      // Reached only when the query did not throw. A failed query therefore skips the send and,
      // below, ends the run.
      consultada = true;
      if (!nfe.NotasFiscais[0].Processada())
        ui::EmSegundoPlano([&nfe] { nfe.Enviar("1", false, true, false); });
    } catch (const std::exception& e) {
      falha = e.what();
    }
    // An archive that yields no note is passed over, so that it does not hold up the later rows.
    if (nfe.NotasFiscais.Count() == 0) continue;
    NotaFiscal& n = nfe.NotasFiscais[0];
    if (n.Confirmada()) {
      c.execute("UPDATE tarquivofiscal SET ArquivoFiscal = :pX, Protocolo = NULL WHERE Controle = :pC",
                {{"pX", n.XMLOriginal()}, {"pC", r["Controle"].asInt()}});
      ++autorizadas;
      continue;
    }
    const int cStat = n.cStat() ? n.cStat() : nfe.WebServices().Enviar.cStat;
    if (!consultada || cStat == 0) break;  // no answer: this note and the rest wait
    // A refusal does not end the loop: the next row is still tried.
    ui::showMessage("Ação: Tentativa de envio da NFC-e " + numero + " emitida em contingência.\r\rErro Excessão: " +
                        falha + "\r\rErro Motivo Retorno: " + n.Msg() + "\r\rCodigo do Status: " +
                        std::to_string(cStat) + "\r\r" + ui::kFiscalSolution,
                    ui::Icon::Error, ui::kCaption);
  }
  nfe.NotasFiscais.Clear();
  return autorizadas;
}

}  // namespace vendas::fiscal
