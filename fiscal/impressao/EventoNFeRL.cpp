// The printed NF-e event (correction letter, cancellation, recipient manifestations,
// EPEC, cancellation by substitution) and the printed number voiding, each on one A4
// page: the event or voiding data and, when the note is at hand, its issuer and
// recipient.
#include <QFileInfo>
#include <QImage>

#include "fiscal/base/fscUtil.h"
#include "fiscal/impressao/DANFeRLComum.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/EventoNFe.h"
#include "fiscal/nfe/InutNFe.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Caixa;
using form::Q;
using form::Texto;

namespace {

// Just taProducao prints as production; any other value falls to the text that denies fiscal
// value.
std::string ambiente(TfscTipoAmbiente tp) { return tp == taProducao ? "PRODUÇÃO" : "HOMOLOGAÇÃO - SEM VALOR FISCAL"; }

// Built once per document and shared by its boxes: titulo for captions, valor for contents, secao
// for section headings and grande for the main title. The family comes from the settings, and the
// bold setting affects valor alone.
struct Fontes {
  QFont titulo, valor, secao, grande;
  explicit Fontes(const TRUDaNFeDANFeRL& d) {
    const QString fam = d.Fonte.Familia();
    titulo = form::Fonte(fam, 5.5);
    valor = form::Fonte(fam, 8.5, d.Fonte.Negrito);
    secao = form::Fonte(fam, 9, true);
    grande = form::Fonte(fam, 12, true);
  }
};

// The issuer or recipient box of a note.
double caixaPessoa(report::Band& b, double y, double W, const Fontes& f, const QString& titulo,
                   const std::string& nome, const std::string& doc, const TEndereco& e, const std::string& ie) {
  // Draws from y down and returns the y just below, 1 mm of space included: 4 for the heading,
  // three rows of 7 and 1 make 26. Callers chain on the result, so a new row here moves whatever
  // follows without further change. The widths in each row must add up to W.
  Texto(b, {0, y, W, 4}, titulo, f.secao);
  y += 4;
  const double h = 7;
  Caixa(b, {0, y, W * 0.7, h}, QStringLiteral("NOME / RAZÃO SOCIAL"), Q(nome), f.titulo, f.valor);
  Caixa(b, {W * 0.7, y, W * 0.3, h}, QStringLiteral("CNPJ / CPF"), Q(FormatarCNPJouCPF(doc)), f.titulo, f.valor);
  y += h;
  // The complement follows the number after a space, not a comma: "Rua A, 10 Sala 2". An empty one
  // adds nothing.
  std::string end = rtl::Trim(e.xLgr) + ", " + e.nro;
  if (!e.xCpl.empty()) end += " " + e.xCpl;
  Caixa(b, {0, y, W * 0.55, h}, QStringLiteral("ENDEREÇO"), Q(end), f.titulo, f.valor);
  Caixa(b, {W * 0.55, y, W * 0.3, h}, QStringLiteral("BAIRRO / DISTRITO"), Q(e.xBairro), f.titulo, f.valor);
  Caixa(b, {W * 0.85, y, W * 0.15, h}, QStringLiteral("CEP"), Q(FormatarCEP(e.CEP)), f.titulo, f.valor);
  y += h;
  Caixa(b, {0, y, W * 0.45, h}, QStringLiteral("MUNICÍPIO"), Q(e.xMun), f.titulo, f.valor);
  Caixa(b, {W * 0.45, y, W * 0.2, h}, QStringLiteral("FONE / FAX"), Q(FormatarFone(e.fone)), f.titulo, f.valor);
  Caixa(b, {W * 0.65, y, W * 0.07, h}, QStringLiteral("UF"), Q(e.UF), f.titulo, f.valor);
  Caixa(b, {W * 0.72, y, W * 0.28, h}, QStringLiteral("INSCRIÇÃO ESTADUAL"), Q(ie), f.titulo, f.valor);
  return y + h + 1;
}

// creditoVoid chooses where the user goes. With system "Loja" and user "ana", false prints the
// time and "ana" on the left and "Loja" on the right; true prints the time alone on the left and
// "Loja - ana" on the right. The event print passes false and the number voiding true.
void rodape(report::Report& r, const TRUDaNFeDANFeRL& d, double W, const QString& rotuloData, bool creditoVoid) {
  report::Band& f = r.band(report::BandKind::PageFooter, 5);
  f.addHLine(0, 0, W);
  const rtl::DateTime agora = d.MomentoImpressao.isNull() ? rtl::DateTime::now() : d.MomentoImpressao;
  std::string usuario = rotuloData.toStdString() + DataHoraBR(agora);
  std::string credito = rtl::Trim(d.Sistema);
  if (creditoVoid) {
    if (!d.Usuario.empty()) credito = credito.empty() ? d.Usuario : credito + " - " + d.Usuario;
    // Reached when both system and user are empty, so in this mode the right side is not left
    // blank.
    if (credito.empty()) credito = "Desenvolvido por Vorlen - Sistema de Gestão";
  } else if (!d.Usuario.empty()) {
    usuario += " - " + d.Usuario;
  }
  // In the event's mode the left text, print time included, appears only when a user is set.
  if (creditoVoid || !d.Usuario.empty()) Texto(f, {0, 0.5, W / 2, 3.5}, Q(usuario), form::Fonte(d.Fonte.Familia(), 6));
  if (!credito.empty())
    Texto(f, {W / 2, 0.5, W / 2, 3.5}, Q(credito), form::Fonte(d.Fonte.Familia(), 6, false, true),
          Qt::AlignRight | Qt::AlignVCenter);
}

}  // namespace

// Works in two steps: the switch on the event type chooses title, texts and sections, then the
// bands are built from those choices without looking at the type again. nfe may be null; the
// issuer and recipient boxes and the document's title and keywords are then skipped, while the
// note's number and series are still read from the key.
report::Document MontarEventoNFe(const TRUDaNFeDANFeRL& d, const TItemEvento& evento, const TNFe* nfe) {
  report::Report r;
  r.page = report::PageSetup::a4();
  TDFeReportFortes::AjustarReport(r, d);
  TDFeReportFortes::AjustarMargem(r, d);
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const Fontes f(d);
  const TInfEvento& ev = evento.InfEvento;
  const TRetInfEvento& ret = evento.RetInfEvento;
  // The file is checked first, so an empty path or a missing file leaves the report's watermark as
  // it was.
  if (!d.MarcadAgua.empty() && QFileInfo::exists(QString::fromStdString(d.MarcadAgua)))
    r.watermark = QImage(QString::fromStdString(d.MarcadAgua));

  std::string titulo = "NOME DO EVENTO";
  // The sections start switched on and a case turns off those it drops. tituloCorrecao governs the
  // heading "CORREÇÃO" and correcao its text; the heading needs both.
  bool justificativa = true, condUso = true, tituloCorrecao = true, correcao = true;
  std::string textoJust, textoCond, textoCorr, tituloCond = "CONDIÇÕES DE USO";
  switch (ev.tpEvento) {
    case teCCe:
      titulo = "CARTA DE CORREÇÃO ELETRÔNICA";
      justificativa = false;
      // The terms of use arrive as running text. Each ";" becomes a line break, and ": I" is split
      // so that the numbered list starts on a new line: "com: I - a; II - b" prints as three
      // lines.
      textoCond = SubstituirTodos(SubstituirTodos(ev.detEvento.xCondUso(), ";", "\n"), ": I", ":\nI");
      // A ";" in the correction also starts a new line, so several corrections sent in one text
      // print one below the other.
      textoCorr = SubstituirTodos(ev.detEvento.xCorrecao, ";", "\n");
      break;
    case teCancelamento:
      titulo = "CANCELAMENTO DE NF-E";
      condUso = correcao = false;
      textoJust = ev.detEvento.xJust;
      break;
    case teManifDestConfirmacao:
      titulo = "CONFIRMAÇÃO DA OPERAÇÃO";
      condUso = correcao = false;
      break;
    case teManifDestCiencia:
      titulo = "CIÊNCIA DA EMISSÃO/OPERAÇÃO";
      condUso = correcao = false;
      break;
    case teManifDestDesconhecimento:
      titulo = "DESCONHECIMENTO DA OPERAÇÃO";
      condUso = correcao = false;
      break;
    case teManifDestOperNaoRealizada:
      titulo = "OPERAÇÃO NÃO REALIZADA";
      condUso = correcao = false;
      textoJust = ev.detEvento.xJust;
      break;
    case teEPECNFe: {
      // The description box holds what the EPEC registered of the note.
      titulo = "EVENTO PRÉVIO DE EMISSÃO EM CONTINGÊNCIA - EPEC";
      justificativa = false;
      tituloCorrecao = correcao = false;
      // condUso stays on: the EPEC has no terms of use and borrows their box under another
      // heading, with its own data in textoCond.
      tituloCond = "DESCRIÇÃO";
      const TDetEvento& e = ev.detEvento;
      // A foreign identification comes first, then the CNPJ or CPF. With neither, the text says
      // that the recipient is not identified.
      const std::string dest = !e.dest.idEstrangeiro.empty() ? "Id. estrangeiro " + e.dest.idEstrangeiro
                               : e.dest.CNPJCPF.empty()       ? std::string("não identificado")
                                                              : FormatarCNPJouCPF(e.dest.CNPJCPF);
      // Three lines: issue and issuer, recipient, and amounts with two decimals. State and IE of
      // the recipient bring their own labels and disappear with them when empty. The parentheses
      // around each choice are needed, since + binds tighter than ?: and the rest of the text
      // would otherwise join the condition.
      textoCond = "Emissão: " + DataHoraBR(e.dhEmi) + "   Tipo: " + (e.tpNF == tnEntrada ? "Entrada" : "Saída") +
                  "   IE do emitente: " + e.IE + "\nDestinatário: " + dest +
                  (e.dest.UF.empty() ? "" : " - UF " + e.dest.UF) + (e.dest.IE.empty() ? "" : "   IE " + e.dest.IE) +
                  "\nValor total: R$ " + e.vNF.display(2) + "   ICMS: R$ " + e.vICMS.display(2) + "   ICMS ST: R$ " +
                  e.vST.display(2);
      break;
    }
    case teCancSubst:
      titulo = "CANCELAMENTO DE NF-E POR SUBSTITUIÇÃO";
      textoJust = ev.detEvento.xJust;
      break;
    default: break;
  }

  report::Band& cab = r.band(report::BandKind::PageHeader, 22);
  cab.addFrame({0, 0, W, 21});
  report::Image& logo = cab.addImage({1, 1, 20, 19});
  const bool temLogo = TDFeReportFortes::CarregarLogo(logo, d.Logo);
  logo.visible = temLogo;
  // The heading starts after the logo, 1 + 20 + 2 = 23, or at 2 without one. The width keeps 2
  // free on the right either way: with W = 190 it is 165 with a logo and 186 without.
  const double xT = temLogo ? 23 : 2;
  Texto(cab, {xT, 2, W - xT - 2, 7}, Q(titulo), form::Fonte(d.Fonte.Familia(), 13, true), Qt::AlignCenter);
  Texto(cab, {xT, 10, W - xT - 2, 4}, QStringLiteral("Não possui valor fiscal. Simples representação do evento indicado abaixo."),
        f.titulo, Qt::AlignCenter);
  Texto(cab, {xT, 14, W - xT - 2, 4}, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), f.titulo,
        Qt::AlignCenter);

  report::Band& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  const std::string chave = SomenteDigitos(ev.chNFe);
  // Cuts n digits from the key at position de, counted from 1, so de must be at least 1. pos(21,
  // 2) needs 22 digits and reads substr(20, 2). A key that is too short gives an empty text;
  // without the length test substr could throw.
  auto pos = [&](std::size_t de, std::size_t n) { return chave.size() >= de - 1 + n ? chave.substr(de - 1, n) : std::string(); };
  Texto(t, {0, y, W, 4}, QStringLiteral("NOTA FISCAL ELETRÔNICA"), f.secao);
  y += 4;
  const double h = 7;
  // Model, series, number and date are read from the key, so these boxes can be filled when nfe is
  // null.
  Caixa(t, {0, y, W * 0.1, h}, QStringLiteral("MODELO"), Q(pos(21, 2)), f.titulo, f.valor);
  Caixa(t, {W * 0.1, y, W * 0.1, h}, QStringLiteral("SÉRIE"), Q(pos(23, 3)), f.titulo, f.valor);
  Caixa(t, {W * 0.2, y, W * 0.15, h}, QStringLiteral("NÚMERO"),
        Q(pos(26, 3) + "." + pos(29, 3) + "." + pos(32, 3)), f.titulo, f.valor);
  // The key holds the year before the month, so the two are read in reverse: a key that begins
  // with 352403 prints "03/24".
  Caixa(t, {W * 0.35, y, W * 0.15, h}, QStringLiteral("MÊS / ANO DA EMISSÃO"), Q(pos(5, 2) + "/" + pos(3, 2)), f.titulo,
        f.valor);
  t.addFrame({W * 0.5, y, W * 0.5, h * 2});
  // Bars and key share a frame 14 high. The bars go from 1 to 9 and the key below them from 9.5 to
  // 13.5, its offset counted from the second row.
  form::BarrasChave(t, {W * 0.5 + 3, y + 1, W * 0.5 - 6, 8}, chave).name = "barras_chave";
  y += h;
  Caixa(t, {0, y, W * 0.5, h}, QStringLiteral("CHAVE DE ACESSO"), Q(FormatarChaveAcesso(chave)), f.titulo, f.valor);
  Texto(t, {W * 0.5, y + 2.5, W * 0.5, 4}, Q(FormatarChaveAcesso(chave)), f.titulo, Qt::AlignCenter);
  y += h + 1;
  Texto(t, {0, y, W, 4}, Q(titulo), f.secao);
  y += 4;
  Caixa(t, {0, y, W * 0.15, h}, QStringLiteral("ORGAO"), QString::number(ev.cOrgao()), f.titulo, f.valor);
  Caixa(t, {W * 0.15, y, W * 0.35, h}, QStringLiteral("AMBIENTE"), Q(ambiente(ev.tpAmb)), f.titulo, f.valor);
  Caixa(t, {W * 0.5, y, W * 0.25, h}, QStringLiteral("DATA / HORA DO EVENTO"), Q(DataHoraBR(ev.dhEvento)), f.titulo,
        f.valor);
  Caixa(t, {W * 0.75, y, W * 0.25, h}, QStringLiteral("EVENTO"), Q(ev.TipoEvento()), f.titulo, f.valor);
  y += h;
  Caixa(t, {0, y, W * 0.5, h}, QStringLiteral("DESCRIÇÃO DO EVENTO"), Q(ev.DescEvento()), f.titulo, f.valor);
  Caixa(t, {W * 0.5, y, W * 0.25, h}, QStringLiteral("SEQUÊNCIA DO EVENTO"), QString::number(ev.nSeqEvento), f.titulo,
        f.valor);
  Caixa(t, {W * 0.75, y, W * 0.25, h}, QStringLiteral("VERSÃO DO EVENTO"), Q(ev.versaoEvento), f.titulo, f.valor);
  y += h;
  // The status row comes from ret, the answer to the event, while the rows above it show the event
  // itself.
  Caixa(t, {0, y, W * 0.5, h}, QStringLiteral("STATUS"), Q(std::to_string(ret.cStat) + " - " + ret.xMotivo), f.titulo,
        f.valor);
  Caixa(t, {W * 0.5, y, W * 0.25, h}, QStringLiteral("PROTOCOLO"), Q(ret.nProt), f.titulo, f.valor);
  Caixa(t, {W * 0.75, y, W * 0.25, h}, QStringLiteral("DATA / HORA DO REGISTRO"), Q(DataHoraBR(ret.dhRegEvento)),
        f.titulo, f.valor);
  y += h + 1;
  t.height = y;

  // Each optional section has a sub-detail of its own, so one that is switched off adds no band
  // and leaves no gap.
  if (justificativa) {
    report::Band& j = r.main.addSubDetail().band(report::BandKind::Detail, 12);
    Texto(j, {0, 0, W, 4}, QStringLiteral("JUSTIFICATIVA"), f.secao);
    j.addFrame({0, 4, W, 7.5});
    form::Memo(j, {1, 4.5, W - 2, 6.5}, Q(textoJust), f.valor).autoStretch = true;
  }
  if (nfe) {
    report::Band& p = r.main.addSubDetail().band(report::BandKind::Detail, 10);
    // The second box starts where the first ends: y goes from 0 to 26 and then 52, which becomes
    // the band's height.
    double yp = caixaPessoa(p, 0, W, f, QStringLiteral("EMITENTE"), nfe->Emit.xNome, nfe->Emit.CNPJCPF,
                            nfe->Emit.EnderEmit, nfe->Emit.IE);
    yp = caixaPessoa(p, yp, W, f, QStringLiteral("DESTINATÁRIO / REMETENTE"), nfe->Dest.xNome, nfe->Dest.CNPJCPF,
                     nfe->Dest.EnderDest, nfe->Dest.IE);
    p.height = yp;
  }
  if (condUso) {
    report::Band& c = r.main.addSubDetail().band(report::BandKind::Detail, 12);
    Texto(c, {0, 0, W, 4}, Q(tituloCond), f.secao);
    c.addFrame({0, 4, W, 7.5});
    form::Memo(c, {1, 4.5, W - 2, 6.5}, Q(textoCond), f.titulo).autoStretch = true;
    // The heading sits at 12, just below the frame that ends at 11.5, and raises the band to 16.
    // Its text is not here but in the summary of r.main, which therefore has to come directly
    // after this section.
    if (tituloCorrecao && correcao) {
      Texto(c, {0, 12, W, 4}, QStringLiteral("CORREÇÃO"), f.secao);
      c.height = 16;
    }
  }
  // This detail has no content: what r.main prints stands in its sub-details and in the summary.
  r.main.band(report::BandKind::Detail, 0.1);
  if (correcao) {
    report::Band& s = r.main.band(report::BandKind::Summary, 10);
    s.addFrame({0, 0, W, 10});
    form::Memo(s, {1, 0.5, W - 2, 9}, Q(textoCorr), f.valor).autoStretch = true;
  }
  rodape(r, d, W, QStringLiteral("DATA / HORA DA IMPRESSÃO: "), false);
  report::Document doc = r.prepare();
  // Done after prepare, since the properties belong to the finished document. They need the note,
  // so without it the document keeps those it came with.
  if (nfe) {
    doc.title = Q("Evento - Nota fiscal nº " + danfe::NumeroNota(nfe->Ide.nNF));
    doc.keywords = Q(danfe::PalavrasChave(*nfe, true));
  }
  return doc;
}

// The reason comes from pedido and the other data of the voiding from ret. The note is optional
// and serves for the issuer's box and for the document's title and keywords.
report::Document MontarInutilizacaoNFe(const TRUDaNFeDANFeRL& d, const TInutNFe& pedido, const TRetInutNFe& ret,
                                       const TNFe* nfe) {
  report::Report r;
  r.page = report::PageSetup::a4();
  TDFeReportFortes::AjustarReport(r, d);
  TDFeReportFortes::AjustarMargem(r, d);
  r.title = QStringLiteral("Inutilização");
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const Fontes f(d);
  report::Band& t = r.band(report::BandKind::Title, 10);
  t.addFrame({0, 0, W, 20});
  Texto(t, {0, 2, W, 7}, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO DA NF-E"), f.grande, Qt::AlignCenter);
  Texto(t, {0, 10, W, 4}, QStringLiteral("Não possui valor fiscal, simples representação do fato indicado abaixo."),
        f.titulo, Qt::AlignCenter);
  Texto(t, {0, 14, W, 4}, QStringLiteral("CONSULTE A AUTENTICIDADE NO SITE DA SEFAZ AUTORIZADORA."), f.titulo,
        Qt::AlignCenter);
  // The title frame ends at 20. With a note, the issuer's box moves y from 21 to 47; the heading
  // and two rows below add 18, so the band is 65 high with the box and 39 without.
  double y = 21;
  if (nfe)
    y = caixaPessoa(t, y, W, f, QStringLiteral("EMITENTE"), nfe->Emit.xNome, nfe->Emit.CNPJCPF, nfe->Emit.EnderEmit,
                    nfe->Emit.IE);
  Texto(t, {0, y, W, 4}, QStringLiteral("INUTILIZAÇÃO DE NUMERAÇÃO"), f.secao);
  y += 4;
  const double h = 7;
  // A bold copy for the environment box alone, so that it stands out even when the settings ask
  // for values that are not bold.
  QFont negrito = f.valor;
  negrito.setBold(true);
  Caixa(t, {0, y, W * 0.15, h}, QStringLiteral("ORGÃO"), QString::number(ret.cUF), f.titulo, f.valor);
  Caixa(t, {W * 0.15, y, W * 0.45, h}, QStringLiteral("AMBIENTE"), Q(ambiente(ret.tpAmb)), f.titulo, negrito);
  Caixa(t, {W * 0.6, y, W * 0.1, h}, QStringLiteral("ANO"), QString::number(ret.ano), f.titulo, f.valor);
  Caixa(t, {W * 0.7, y, W * 0.15, h}, QStringLiteral("MODELO"), QString::number(ret.modelo), f.titulo, f.valor);
  Caixa(t, {W * 0.85, y, W * 0.15, h}, QStringLiteral("SÉRIE"), QString::number(ret.serie), f.titulo, f.valor);
  y += h;
  // Both ends are printed even when they are equal, so a single voided number 10 reads "10 a 10".
  Caixa(t, {0, y, W * 0.3, h}, QStringLiteral("NÚMERAÇÃO INUTILIZADA"),
        Q(std::to_string(ret.nNFIni) + " a " + std::to_string(ret.nNFFin)), f.titulo, f.valor);
  Caixa(t, {W * 0.3, y, W * 0.4, h}, QStringLiteral("STATUS"), Q(std::to_string(ret.cStat) + " - " + ret.xMotivo),
        f.titulo, f.valor);
  // In this mask nn stands for the minutes, because mm already means the month.
  Caixa(t, {W * 0.7, y, W * 0.3, h}, QStringLiteral("Nº PROTOCOLO"),
        Q(ret.nProt + " " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", ret.dhRecbto)), f.titulo, f.valor);
  y += h;
  t.height = y;
  report::Band& j = r.main.band(report::BandKind::Detail, 12);
  Texto(j, {0, 0, W, 4}, QStringLiteral("JUSTIFICATIVA"), f.titulo);
  // Here the frame surrounds the heading as well, unlike in the event print, where it starts below
  // it; the memo fills the part from 4 to 11.5.
  j.addFrame({0, 0, W, 12});
  form::Memo(j, {1, 4, W - 2, 7.5}, Q(pedido.xJust), f.valor).autoStretch = true;
  rodape(r, d, W, QStringLiteral("DATA E HORA DA IMPRESSÃO: "), true);
  report::Document doc = r.prepare();
  if (nfe) {
    doc.title = Q("Inutilização - Nota fiscal nº " + danfe::NumeroNota(nfe->Ide.nNF));
    doc.keywords = Q(danfe::PalavrasChave(*nfe, false));
  }
  return doc;
}

}  // namespace fiscal
