/*
 * Cancels a sale's issued NF-e, NFC-e, CF-e or MDF-e and records the cancellation in the database.
 * Each flow asks the user, locks the sale, loads the stored XML, has the authority or the SAT
 * device cancel, and then writes its rows in one transaction. The outside cancellation comes
 * before that transaction and cannot be undone with it, so each flow first checks whether an
 * earlier attempt already went through: notes and manifests by their status at the authority,
 * receipts by the session number kept in tnotareservada. The lock is dropped once the rows are
 * committed, and the print callback runs last.
 */
#include "sales/fiscal/CancelamentoVenda.h"

#include <optional>
#include <vector>

#include <libxml/tree.h>
#include <random>

#include "fiscal/mdfe/EventoMDFe.h"
#include "fiscal/mdfe/MDFe.h"
#include "fiscal/mdfe/MDFeWebServices.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/nfe/NFeWebServices.h"
#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/DocumentoXml.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/sat/RUDaSAT.h"
#include "lib/text_helpers.h"
#include "platform/db/db.h"
#include "platform/rtl/text.h"
#include "platform/secrets/secrets.h"
#include "platform/ui/messages.h"
#include "sales/fiscal/ArquivoFiscal.h"
#include "sales/fiscal/CFeVendaDesfecho.h"
#include "sales/fiscal/BloqueioVenda.h"
#include "sales/fiscal/EmissaoNota.h"
#include "sales/fiscal/MDFeVenda.h"
#include "platform/ui/segundo_plano.h"

namespace vendas::fiscal {

using namespace ::fiscal;

namespace {

constexpr const char* kTitulo = "Mensagem do sistema";
constexpr const char* kSolucao = "Solução: Entre em contato com o suporte e informe a mensagem de erro completa.";
constexpr const char* kSolucaoLeia =
    "Solução: Leia com atenção esta mensagem e corrija o que esta errado, caso não consiga ou não seja tecnicamente "
    "possivel entre em contato com o suporte e informe a mensagem de erro completa.";
// The kept session of a receipt's cancellation attempt (tnotareservada.Modelo).
constexpr const char* kSessaoCancelamento = "CC";

void mensagem(const std::string& texto, ui::Icon icone) { ui::showMessage(texto, icone, kTitulo); }

// The 44 characters from position 71 of a reason text (the key an authority quotes).
std::string chaveDoMotivo(const std::string& motivo) { return motivo.size() > 70 ? motivo.substr(70, 44) : std::string(); }

// The sale is free and now locked by this workstation; false (message shown) otherwise.
bool travaVenda(db::Connection& c, const std::string& numero, std::unique_ptr<BloqueioVenda>& trava) {
  if (!VendaLivre(c, numero)) return false;
  // The lock object goes into the caller's pointer so that it outlives this function and covers
  // the whole cancellation. The pointer is set even when the lock was not obtained; only tomado()
  // tells the two cases apart.
  trava = std::make_unique<BloqueioVenda>(c, numero);
  if (trava->tomado()) return true;
  mensagem("Esta venda esta sendo alterada por outro usuario.", ui::Icon::Exclamation);
  return false;
}

// Inside the caller's transaction: the cancelled document archived, the issued row of the
// kind and number gone, the kind out of the sale. The new row's Controle.
std::uint64_t arquivaCancelado(db::Connection& c, const std::string& documento, const std::string& numero,
                               const std::string& tipo, const std::string& numFiscal, const std::string& xml,
                               const std::string& justificativa, const rtl::Date& hoje) {
  // The table gets only the first 50 characters of the justification, while a note's or manifest's
  // event carries the whole text to the authority. The id of this row is returned because the rows
  // filed under "CAN" are keyed by it.
  const auto r = c.execute(
      "insert into tarquivofiscalcanc ( DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Justificativa, Data) "
      "values ( :pDocOrigem, :pNumOrigem, :pDocFiscal, :pNumFiscal, :pArquivoFiscal, :pJustificativa, :pData)",
      {{"pDocOrigem", documento}, {"pNumOrigem", numero}, {"pDocFiscal", tipo}, {"pNumFiscal", numFiscal},
       {"pArquivoFiscal", xml}, {"pJustificativa", rtl::Utf8Copy(justificativa, 1, 50)}, {"pData", hoje}});
  return r.lastInsertId;
}

// Deletes the file row only and leaves the sale's own mark for the kind alone. The number of rows
// deleted is not looked at, so a numFiscal that differs from the stored one removes nothing and
// raises no error.
void removeArquivo(db::Connection& c, const std::string& documento, const std::string& numero, const std::string& tipo,
                   const std::string& numFiscal) {
  c.execute("delete from tarquivofiscal where DocOrigem = :pDO And NumOrigem = :pNO And DocFiscal = :pDF And NumFiscal = :pNF",
            {{"pDO", documento}, {"pNO", numero}, {"pDF", tipo}, {"pNF", numFiscal}});
}

// Both steps belong in the caller's transaction: committed apart, they could leave a sale still
// marked with a document whose file is gone.
void removeEmitido(db::Connection& c, const std::string& documento, const std::string& numero, const std::string& tipo,
                   const std::string& numFiscal) {
  removeArquivo(c, documento, numero, tipo, numFiscal);
  DesmarcaDocumentoVenda(c, documento, numero, tipo);
}

// Each thread seeds its own generator once. Both bounds are inclusive, so the number has six
// digits and can never be 0, the value sessaoGuardada returns for no kept session.
int sessaoAleatoria() {
  static thread_local std::mt19937 g{std::random_device{}()};
  return std::uniform_int_distribution<int>(100000, 999999)(g);
}

int sessaoGuardada(db::Connection& c, const std::string& d, const std::string& n) {
  auto r = c.query("SELECT Numero FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
                   {{"pM", std::string(kSessaoCancelamento)}, {"pD", d}, {"pN", n}});
  return r.empty() ? 0 : static_cast<int>(r[0]["Numero"].asInt());
}

// Commits in a transaction of its own, so the number is already stored when the device command
// starts and survives a crash or a lost answer. The delete before the insert replaces the number
// of the previous attempt, leaving a single kept session for the sale.
void guardaSessao(db::Connection& c, const std::string& d, const std::string& n, int sessao) {
  db::Transaction t(c);
  c.execute("DELETE FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
            {{"pM", std::string(kSessaoCancelamento)}, {"pD", d}, {"pN", n}});
  c.execute("INSERT INTO tnotareservada (Modelo, DocOrigem, NumOrigem, Numero, CodigoNumerico) VALUES (:pM, :pD, :pN, "
            ":pS, 0)",
            {{"pM", std::string(kSessaoCancelamento)}, {"pD", d}, {"pN", n}, {"pS", sessao}});
  t.commit();
}

// The receipt's cancellation recorded in one transaction: the cancellation CF-e archived,
// the issued CF-e kept under it ("CAN" and that row's number), the sale's row gone, the
// kind out of the sale and the attempt's session forgotten. False (message shown) when
// it could not be recorded.
bool registraCancelamentoCFe(db::Connection& c, const PedidoCancelamentoCFe& p, const ArquivoFiscal& emitido,
                             const std::string& xmlCancelamento, const std::string& justificativa) {
  try {
    db::Transaction t(c);
    const auto controle = arquivaCancelado(c, p.documento, p.numero, "CF-E", emitido.numFiscal, xmlCancelamento,
                                           justificativa, p.hoje);
    // The issued receipt's XML comes from emitido, read before the device was called, so deleting
    // the sale's row below does not lose it. The controle of the row just inserted links the two,
    // which is why the archive insert has to come first.
    c.execute("insert into tarquivofiscal ( DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal) values ( "
              ":pDocOrigem, :pNumOrigem, :pDocFiscal, :pNumFiscal, :pArquivoFiscal)",
              {{"pDocOrigem", std::string("CAN")}, {"pNumOrigem", lib::CompletaZeros6(std::to_string(controle))},
               {"pDocFiscal", std::string("CF-E")}, {"pNumFiscal", emitido.numFiscal}, {"pArquivoFiscal", emitido.xml}});
    removeEmitido(c, p.documento, p.numero, "CF-E", emitido.numFiscal);
    // The session is forgotten in the same transaction as the records. If a write fails, the
    // number stays kept and the next attempt can still fetch the cancellation from the device.
    c.execute("DELETE FROM tnotareservada WHERE Modelo = :pM AND DocOrigem = :pD AND NumOrigem = :pN",
              {{"pM", std::string(kSessaoCancelamento)}, {"pD", p.documento}, {"pN", p.numero}});
    t.commit();
    return true;
  } catch (const std::exception& e) {
    mensagem("Cupom Fiscal Eletronico cancelado com sucesso, porem não foi possivel armazenar o arquivo XML no banco de "
             "dados do sistema, informe este erro ao suporte imediatamente pois a partir de agora o sistema esta "
             "bloqueado para emitir novos CF-Eletronico.\r\rErro: " +
                 std::string(e.what()),
             ui::Icon::Exclamation);
    return false;
  }
}

}  // namespace

// Finds the XML that proves the cancellation, or returns an empty string. The events held by the
// component are tried first, which serves a cancellation just sent; the raw answer of the last
// query serves one that the authority already had.
std::string ProcEventoCancelamento(TRUDaNFe& nfe) {
  for (const auto& e : nfe.EventoNFe.Evento)
    if (e.InfEvento.tpEvento == teCancelamento)
      if (const std::string proc = ProcEventoDoItem(e); !proc.empty()) return proc;
  // From the answer as received: the element's bytes with the namespace it had in place.
  const std::string& resposta = nfe.WebServices().Consulta.RetWS;
  if (resposta.empty()) return {};
  // An answer that cannot be parsed gives an empty string instead of an error: the proof is
  // optional to CancelaNotaVenda, and its absence must not stop the cancellation from being
  // recorded.
  try {
    TDocumentoXml doc(resposta, true);
    // Walks the tree with an explicit stack instead of recursion. Children are pushed in document
    // order and taken from the back, so later siblings are visited first: of two cancellation
    // events side by side, the last one in the answer is returned.
    std::vector<const _xmlNode*> pilha{doc.Raiz()};
    while (!pilha.empty()) {
      const _xmlNode* n = pilha.back();
      pilha.pop_back();
      if (NomeLocal(n) == "procEventoNFe") {
        std::string tipo;
        // tpEvento is looked for exactly three levels down, as in procEventoNFe, evento,
        // infEvento, tpEvento. The outer loop stops after the first child that yielded a type.
        for (const _xmlNode* e = n->children; e && tipo.empty(); e = e->next)
          for (const _xmlNode* i = e->type == XML_ELEMENT_NODE ? e->children : nullptr; i; i = i->next)
            for (const _xmlNode* t = i->type == XML_ELEMENT_NODE ? i->children : nullptr; t; t = t->next)
              if (t->type == XML_ELEMENT_NODE && NomeLocal(t) == "tpEvento") tipo = TextoDe(t);
        // 110111 is the cancellation event. Another type, such as 110110 for a correction letter,
        // is passed over without searching inside it.
        if (tipo == "110111") return doc.BytesDe(n);
        continue;
      }
      for (const _xmlNode* f = n->children; f; f = f->next)
        if (f->type == XML_ELEMENT_NODE) pilha.push_back(f);
    }
  } catch (const std::exception&) {
  }
  return {};
}

// Model 65 is handled as NFC-e and any other value as NF-e. True means cancelled and recorded;
// false also covers a note that the authority cancelled but the database failed to record.
bool CancelaNotaVenda(db::Connection& c, TRUDaNFe& nfe, const PedidoCancelamento& p) {
  const bool nfce = p.modelo == 65;
  const std::string tipo = nfce ? "NFC-E" : "NF-E", sigla = nfce ? "NFC-e" : "NF-e";
  if (!ui::confirm(nfce ? "Voce tem certeza que deseja cancelar esta NFC-Eletronica?"
                        : "Voce tem certeza que deseja cancelar esta NF-Eletronica?",
                   kTitulo))
    return false;
  const std::string de = p.outraOrigem ? p.outraOrigem->nome : "Venda";
  const std::string desta = p.outraOrigem ? p.outraOrigem->desta : "desta venda";
  // No other workstation alters, issues or cancels for the sale meanwhile.
  std::unique_ptr<BloqueioVenda> trava;
  // With another origin no sale is locked and trava stays empty, which makes the later reset
  // harmless.
  if (!p.outraOrigem && !travaVenda(c, p.numero, trava)) return false;

  try {
    if (p.configuraCertificado) p.configuraCertificado(nfe);
  } catch (const std::exception& e) {
    // An exception with an empty text ends the cancellation without a message.
    if (*e.what()) mensagem(e.what(), ui::Icon::Error);
    return false;
  }
  // The NFC-e needs IdCSC and CSC besides the environment, so its whole row is read; the NF-e uses
  // Ambiente alone.
  auto cfg = c.query(nfce ? "Select * From tnfce" : "Select Ambiente From tnfe");
  if (cfg.empty()) return mensagem("A configuração da " + sigla + " não foi localizada.", ui::Icon::Error), false;
  nfe.NotasFiscais.Clear();
  auto& geral = nfe.Configuracoes().Geral();
  geral.setModeloDF(nfce ? moNFCe : moNFe);
  geral.VersaoDF = ve400;
  if (nfce) {
    geral.VersaoQRCode = veqr200;
    geral.setIdCSC(cfg[0]["IdCSC"].asString());
    const std::string csc = cfg[0]["CSC"].asString();
    // The CSC may be stored sealed or plain. A sealed one that cannot be opened stops the
    // cancellation here, before anything is sent.
    if (secrets::isSealed(csc)) {
      const auto aberto = secrets::open(csc);
      if (!aberto) return mensagem(secrets::missingKeyMessage(), ui::Icon::Error), false;
      geral.setCSC(*aberto);
    } else {
      geral.setCSC(csc);
    }
  }
  // Only the exact text PRODUCAO selects production; an empty or differently written value goes to
  // the test environment.
  nfe.Configuracoes().WebServices().Ambiente = cfg[0]["Ambiente"].asString() == "PRODUCAO" ? taProducao : taHomologacao;

  const auto arquivo = ArquivoFiscalVenda(c, p.documento, p.numero, tipo);
  if (!arquivo) return mensagem("O arquivo XML da " + sigla + " " + desta + " não foi localizado.", ui::Icon::Error), false;
  nfe.NotasFiscais.LoadFromString(arquivo->xml);
  if (nfe.NotasFiscais.empty()) return mensagem("O arquivo XML da " + sigla + " " + desta + " é inválido.", ui::Icon::Error), false;
  // nota refers into NotasFiscais, and its number and XML are read again when the cancellation is
  // recorded, so the list must not be cleared or reloaded in between.
  NotaFiscal& nota = nfe.NotasFiscais[0];

  const auto justificativa =
      ui::inputBox("Justificativa de Cancelamento (Obrigatória)", "Justificativa de Cancelamento (Obrigatória)");
  if (!justificativa) return false;
  // The event layout requires at least 15 characters in xJust. Characters are counted, not bytes:
  // a text of 14 letters with one accented letter takes 15 bytes in UTF-8 and is still refused.
  if (rtl::Utf8Length(*justificativa) < 15) {
    mensagem("Obrigatorio justificar com no minimo 15 digitos.", ui::Icon::Error);
    return false;
  }

  // Events left from an earlier use of the component are removed first. Otherwise the first answer
  // read below, or the proof found by ProcEventoCancelamento, could belong to another note.
  nfe.EventoNFe.Evento.clear();
  nfe.EventoNFe.idLote = 1;
  TItemEvento& evento = nfe.EventoNFe.New();
  evento.InfEvento.dhEvento = rtl::DateTime::now();
  evento.InfEvento.tpEvento = teCancelamento;
  evento.InfEvento.detEvento.xJust = *justificativa;

  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting; the records are written here, on this thread's connection.
  const std::string esperaCancelamento = "Processando cancelamento da " + sigla + " junto a SEFAZ aguarde...";
  auto& consulta = nfe.WebServices().Consulta;
  // 101 is a cancelled note and 155 a cancellation accepted after the deadline. consulta is a
  // reference, so each call judges the latest query and not the one current when the lambda was
  // made.
  const auto cancelada = [&] { return consulta.cStat == 101 || consulta.cStat == 155; };
  {
    // The block closes the wait screen before anything else is shown. There is no catch here: a
    // failure of this first query leaves the function before any event is sent.
    auto espera = ui::openWait(esperaCancelamento);
    ui::EmSegundoPlano([&nfe] { nfe.Consultar(); });
  }
  // A note the authority already holds as cancelled (an earlier attempt whose record
  // failed or whose answer was lost) is only recorded, and the user told so.
  const bool jaCancelada = cancelada();
  if (!jaCancelada) {
    auto& envio = nfe.WebServices().EnvEvento;
    // Prefers the answer to the event itself and falls back on the batch's answer when the event
    // has none or its status is 0. A batch answered 128 with its event refused as 573 reports 573;
    // a batch refused as 215 with no event answer reports 215.
    const auto motivo = [&] {
      const auto& r = envio.EventoRetorno.retEvento;
      return !r.empty() && r[0].cStat ? std::make_pair(r[0].xMotivo, r[0].cStat) : std::make_pair(envio.xMotivo, envio.cStat);
    };
    // The error text is kept and shown only after the block ends, so the message box does not open
    // while the wait screen is up.
    std::optional<std::string> falha;
    {
      auto espera = ui::openWait(esperaCancelamento);
      try {
        ui::EmSegundoPlano([&nfe] { nfe.EnviarEvento(1); });
      } catch (const std::exception& e) {
        falha = e.what();
      }
    }
    if (falha) {
      const auto [xMotivo, cStat] = motivo();
      mensagem("Ação: Tentativa de cancelamento de " + sigla + " " + de + ".\r\rErro Excessão: " + *falha +
                   "\r\rErro Motivo Retorno: " + xMotivo + "\r\rCodigo do Status: " + std::to_string(cStat) + "\r\r" +
                   kSolucaoLeia,
               ui::Icon::Error);
      // The callback runs even when the reason has no key to give: a reason of 70 bytes or fewer
      // passes an empty string, and one of 71 to 113 bytes a piece shorter than 44.
      if (p.copia) p.copia(chaveDoMotivo(xMotivo));
      return false;
    }
    const auto& r = envio.EventoRetorno.retEvento;
    // 0 stands for no answer to the event and so counts as not accepted. 135 is an event
    // registered and linked to the note, 155 one registered after the deadline.
    const int cStatEvento = r.empty() ? 0 : r[0].cStat;
    const bool aceito = cStatEvento == 135 || cStatEvento == 155;
    if (aceito) {
      // The status held by consulta still dates from before the event. Without this second query
      // cancelada() would judge the old answer, and an accepted cancellation would be reported as
      // failed.
      auto espera = ui::openWait(esperaCancelamento);
      ui::EmSegundoPlano([&nfe] { nfe.Consultar(); });
    }
    // Only a registered event whose note the authority now holds as cancelled is recorded.
    if (!aceito || !cancelada()) {
      // Shows the answer that explains the failure. With the event accepted as 135 but the note
      // still answering 100, the message carries the 100 of the query; with the event refused, it
      // carries the event's own reason.
      const auto [xMotivo, cStat] = aceito ? std::make_pair(consulta.xMotivo, consulta.cStat) : motivo();
      mensagem("Ação: Tentativa de cancelamento de " + sigla + " " + de + ".\r\rErro Motivo Retorno: " + xMotivo +
                   "\r\rCodigo do Status: " + std::to_string(cStat) + "\r\r" + kSolucaoLeia,
               ui::Icon::Error);
      return false;
    }
  }

  // The number comes from the loaded XML and is formatted to nine digits. It has to equal the
  // NumFiscal of the stored row, because the deletes below match on it.
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(nota.NFe().Ide.nNF));
  try {
    db::Transaction t(c);
    // For a note the cancelled table receives the note's XML, and the proof goes to the "CAN" row.
    // registraCancelamentoCFe does it the other way round: the cancellation XML here, the issued
    // receipt under "CAN".
    const auto controle =
        arquivaCancelado(c, p.documento, p.numero, tipo, numFiscal, nota.XMLOriginal(), *justificativa, p.hoje);
    // A sale's cancellation keeps its proof beside the cancelled note, under "CAN" and that
    // row's number (an origin of its own keeps it in its own record).
    if (const std::string proc = ProcEventoCancelamento(nfe); !p.outraOrigem && !proc.empty())
      c.execute("insert into tarquivofiscal ( DocOrigem, NumOrigem, DocFiscal, NumFiscal, ArquivoFiscal, Data) values ( "
                ":pDocOrigem, :pNumOrigem, :pDocFiscal, :pNumFiscal, :pArquivoFiscal, :pData)",
                {{"pDocOrigem", std::string("CAN")}, {"pNumOrigem", lib::CompletaZeros6(std::to_string(controle))},
                 {"pDocFiscal", tipo}, {"pNumFiscal", numFiscal}, {"pArquivoFiscal", proc}, {"pData", p.hoje}});
    if (p.outraOrigem) {
      removeArquivo(c, p.documento, p.numero, tipo, numFiscal);
      // Another origin clears its own mark through the same connection, so that change is
      // committed together with the archive and the delete.
      p.outraOrigem->desmarca(c);
    } else {
      removeEmitido(c, p.documento, p.numero, tipo, numFiscal);
    }
    t.commit();
  } catch (const std::exception& e) {
    // The authority already holds the note as cancelled at this point. A new attempt finds that in
    // its first query, skips the event and only writes the rows.
    mensagem("Ação: Tentativa de armazenar XML de " + sigla + " cancelada.\r\r" +
                 (nfce ? "Nota Fiscal de Consumidor Eletronica" : "Nota Fiscal Eletronica") +
                 " cancelada com sucesso, porem não foi possivel armazenar o arquivo XML no banco de dados.\r\rErro: " +
                 e.what() + "\r\r" + kSolucao,
             ui::Icon::Error);
    return false;
  }
  // The sale is released before the message and the print, so other workstations do not wait for
  // the user to close a box.
  trava.reset();
  if (jaCancelada)
    mensagem("A " + sigla + " " + desta + " já constava como cancelada na SEFAZ (" + consulta.xMotivo +
                 ", Codigo do Status: " + std::to_string(consulta.cStat) +
                 "); o cancelamento foi registrado no sistema sem novo envio.",
             ui::Icon::Information);
  if (p.imprime) p.imprime(nfe);
  return true;
}

// Works in two stages. A session kept from an earlier attempt is looked up on the device first;
// only when that shows no completed cancellation is a new command sent, under a new number stored
// beforehand.
bool CancelaCFeVenda(db::Connection& c, sat::TRUDaSAT& sat, const PedidoCancelamentoCFe& p) {
  if (!ui::confirm("Voce tem certeza que deseja cancelar este CF-Eletronico?", kTitulo)) return false;
  // The reason is optional for a receipt: closing the box counts as an empty text and the
  // cancellation goes on, unlike the note and the manifest, where it aborts.
  const std::string justificativa =
      ui::inputBox("Justificativa de Cancelamento (Opcional)", "Justificativa de Cancelamento (Opcional)")
          .value_or(std::string());
  std::unique_ptr<BloqueioVenda> trava;
  if (!travaVenda(c, p.numero, trava)) return false;

  const auto emitido = ArquivoFiscalVenda(c, p.documento, p.numero, "CF-E");
  if (!emitido) return mensagem("O arquivo XML do CF-e desta venda não foi localizado.", ui::Icon::Error), false;
  // The device answers on a worker thread while the screen keeps repainting.
  if (!sat.Inicializado()) ui::EmSegundoPlano([&sat] { sat.Inicializar(); });

  // A cancellation the device carried out for this sale's last attempt but the database
  // missed: recorded from the device's memory (the device refuses a second one).
  if (const int sessao = sessaoGuardada(c, p.documento, p.numero)) {
    // If the device cannot be asked, the attempt must end here. Going on would reach guardaSessao,
    // which overwrites the only number that leads to a cancellation the device may have carried
    // out.
    try {
      auto espera = ui::openWait("Processando cancelamento do CF-e junto ao aparelho SAT Aguarde...");
      ui::EmSegundoPlano([&sat, sessao] { sat.ConsultarNumeroSessao(sessao); });
    } catch (const std::exception& e) {
      mensagem("Ação: Tentativa de consultar a sessão " + std::to_string(sessao) +
                   " do cancelamento do CF-e Venda.\r\rErro: o aparelho SAT não respondeu de forma legível (" +
                   ::fiscal::sat::MensagemParaTela(e.what()) + ").\r\rSolução: verifique o aparelho e tente novamente.",
               ui::Icon::Error);
      return false;
    }
    // 7000 is the one code taken as a completed cancellation, whose XML is then in CFeCanc. With
    // any other code the flow goes on to send a new command.
    if (sat.Resposta.codigoDeRetorno == 7000) {
      if (!registraCancelamentoCFe(c, p, *emitido, sat.CFeCanc.AsXMLString(), justificativa)) return false;
      trava.reset();
      if (p.imprime) p.imprime(sat);
      return true;
    }
  }

  sat.CFe.Clear();
  // CancelarUltimaVenda takes no arguments, so the receipt to cancel is loaded into the component
  // from the stored XML, after clearing what an earlier operation left there.
  sat.CFe.SetXMLString(emitido->xml);
  const int sessao = p.sessao ? p.sessao() : sessaoAleatoria();
  // The number must be stored before the command is sent: if the answer is lost, it is all the
  // next attempt has to ask the device with.
  guardaSessao(c, p.documento, p.numero, sessao);
  const auto anterior = sat.OnGetNumeroSessao;
  // Makes the component use the number just stored. If it picked its own, the session kept in the
  // database would not match the one the device knows.
  sat.OnGetNumeroSessao = [sessao](int& n) { n = sessao; };
  const DesfechoSAT desfecho =
      ExecutaNoSAT(sat, "Processando cancelamento do CF-e junto ao aparelho SAT Aguarde...",
                   [&sat] { ui::EmSegundoPlano([&sat] { sat.CancelarUltimaVenda(); }); });
  // The caller's handler is put back before the outcome is examined. ExecutaNoSAT turns standard
  // exceptions into its result, so a refused or unknown command reaches this line too.
  sat.OnGetNumeroSessao = anterior;
  if (desfecho.desconhecido) {
    // The session stays kept with the sale: the next attempt asks the device for it.
    mensagem("Ação: Tentativa de cancelamento de CF-e Venda.\r\rErro: " + desfecho.mensagem +
                 "\r\rO resultado da sessão " + std::to_string(sessao) +
                 " é desconhecido e nada foi registrado: a próxima tentativa consulta esta sessão no aparelho antes de "
                 "qualquer novo envio.\r\rSolução: verifique o aparelho e tente novamente.",
             ui::Icon::Error);
    return false;
  }
  // The session of a refused command stays kept as well. The next attempt asks for it, and unless
  // the device answers 7000 goes on with a new number.
  if (!desfecho.feito) {
    mensagem("Ação: Tentativa de cancelamento de CF-e Venda.\r\r" + desfecho.mensagem + " - Codigo: " +
                 std::to_string(desfecho.codigo) + "\r\r" + kSolucaoLeia,
             ui::Icon::Error);
    return false;
  }
  if (!registraCancelamentoCFe(c, p, *emitido, sat.CFeCanc.AsXMLString(), justificativa)) return false;
  trava.reset();
  if (p.imprime) p.imprime(sat);
  return true;
}

// Follows the order of the note's cancellation but judges success by the event alone: once it is
// accepted, the manifest's state is not required to show the cancellation. As with notes, false
// can also mean cancelled at the authority but not recorded.
bool CancelaMDFeVenda(db::Connection& c, mdfe::TRUDaMDFe& mdfe, const PedidoCancelamentoMDFe& p) {
  if (!ui::confirm("Voce tem certeza que deseja Cancelar o Manifesto?", kTitulo)) return false;
  // No other workstation issues, closes or cancels the sale's manifest meanwhile.
  std::unique_ptr<BloqueioVenda> trava;
  if (!travaVenda(c, p.numero, trava)) return false;
  mdfe.Manifestos.Clear();
  mdfe.Configuracoes().Geral().VersaoDF = mdfe::ve300;
  try {
    if (p.configuraCertificado) p.configuraCertificado(mdfe);
  } catch (const std::exception& e) {
    if (*e.what()) mensagem(e.what(), ui::Icon::Error);
    return false;
  }
  ConfiguraAmbienteMDFe(c, mdfe);
  const auto arquivo = ArquivoFiscalVenda(c, p.documento, p.numero, "MDF-E");
  if (!arquivo) return mensagem("O arquivo XML do MDF-e desta venda não foi localizado.", ui::Icon::Error), false;
  if (mdfe.Manifestos.LoadFromString(arquivo->xml) == 0)
    return mensagem("O arquivo XML do MDF-e desta venda é inválido.", ui::Icon::Error), false;
  // item and m refer into Manifestos, and the number and XML to record are read from them at the
  // end, so the list must stay loaded until then.
  const mdfe::Manifesto& item = mdfe.Manifestos[0];
  const mdfe::TMDFe& m = item.MDFe();

  const auto justificativa =
      ui::inputBox("Justificativa de Cancelamento (Obrigatória)", "Justificativa de Cancelamento (Obrigatória)");
  if (!justificativa) return false;
  if (rtl::Utf8Length(*justificativa) < 15) {
    mensagem("Obrigatorio justificar com no minimo 15 digitos.", ui::Icon::Error);
    return false;
  }

  auto emp = c.query("SELECT CNPJ FROM tempresa ORDER BY Controle LIMIT 1");
  mdfe.EventoMDFe.Evento.Clear();
  mdfe.EventoMDFe.idLote = 1;
  mdfe::TInfEvento& e = mdfe.EventoMDFe.Evento.New().InfEvento;
  // The Id attribute is the access key behind the prefix "MDFe"; the event wants the 44 digits
  // alone.
  e.chMDFe = SomenteNumeros(m.infMDFe.Id);
  // The document number is that of the company row with the lowest Controle, without its
  // punctuation; with no company row, the issuer's from the manifest is used.
  e.CNPJCPF = emp.empty() ? m.emit.CNPJCPF : lib::RemoveMascara(emp[0]["CNPJ"].asString());
  e.dhEvento = p.agora;
  e.tpEvento = teCancelamento;
  e.nSeqEvento = 1;
  // The authorisation protocol is read from the stored XML, so that XML has to be the authorised
  // manifest with its protocol and not just the signed one.
  e.detEvento.nProt = m.procMDFe.nProt;
  e.detEvento.xJust = *justificativa;

  // The authority answers on a worker thread, under the wait screen, while the screen
  // keeps repainting.
  constexpr const char* kEsperaMDFe = "Processando cancelamento do MDF-e junto a SEFAZ aguarde...";
  auto& consulta = mdfe.WebServices().Consulta;
  {
    auto espera = ui::openWait(kEsperaMDFe);
    ui::EmSegundoPlano([&mdfe] { mdfe.Consultar(); });
  }
  // A manifest the authority already holds as cancelled (an earlier attempt whose record
  // failed) is only recorded.
  if (consulta.cStat != 101 && consulta.cStat != 155) {
    auto& envio = mdfe.WebServices().EnvEvento;
    std::optional<std::string> falha;
    {
      auto espera = ui::openWait(kEsperaMDFe);
      try {
        ui::EmSegundoPlano([&mdfe] { mdfe.EnviarEvento(1); });
      } catch (const std::exception& ex) {
        falha = ex.what();
      }
    }
    if (falha) {
      mensagem("Ação: Tentativa de cancelamento de MDF-e Venda.\r\rErro Excessão: " + *falha +
                   "\r\rErro Motivo Retorno: " + envio.xMotivo + "\r\rCodigo do Status: " + std::to_string(envio.cStat) +
                   "\r\r" + kSolucaoLeia,
               ui::Icon::Error);
      return false;
    }
    // Index 0 is the event added above, since the list was cleared first.
    const mdfe::TRetInfEvento& ret = mdfe.EventoMDFe.Evento[0].RetInfEvento;
    if (ret.cStat != 135 && ret.cStat != 155) {
      mensagem("Ação: Tentativa de cancelamento de MDF-e Venda.\r\rErro Motivo Retorno: " + ret.xMotivo +
                   "\r\rCodigo do Status: " + std::to_string(ret.cStat) + "\r\r" + kSolucaoLeia,
               ui::Icon::Error);
      return false;
    }
    // The manifest's state as the authority now holds it, for the print; the event is
    // registered whatever this query answers.
    try {
      auto espera = ui::openWait(kEsperaMDFe);
      ui::EmSegundoPlano([&mdfe] { mdfe.Consultar(); });
    } catch (const std::exception&) {
    }
  }

  // The issued manifest's row goes by its kind as well as its number: the sale's NF-e may
  // carry the same number.
  const std::string numFiscal = lib::CompletaZeros9(std::to_string(m.Ide.nMDF));
  try {
    db::Transaction t(c);
    // The id of the new row is not used: no "CAN" row is written for a manifest.
    arquivaCancelado(c, p.documento, p.numero, "MDF-E", numFiscal, item.XMLOriginal(), *justificativa, p.hoje);
    // Only the file row is removed. DesmarcaDocumentoVenda is not called for a manifest, unlike
    // the notes and receipts of a sale.
    removeArquivo(c, p.documento, p.numero, "MDF-E", numFiscal);
    t.commit();
  } catch (const std::exception& ex) {
    mensagem("Ação: Tentativa de armazenar XML do MDF-e cancelado.\r\rManifesto cancelado com sucesso, porem não foi "
             "possivel armazenar o arquivo XML no banco de dados.\r\rErro: " +
                 std::string(ex.what()) + "\r\r" + kSolucao,
             ui::Icon::Error);
    return false;
  }
  trava.reset();
  if (p.imprime) p.imprime(mdfe);
  return true;
}

}  // namespace vendas::fiscal
