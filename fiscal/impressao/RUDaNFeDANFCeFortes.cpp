/*
 * Builds the consumer invoice receipt (NFC-e) for a paper roll, as a sale or a cancellation, and
 * sends it to the preview, the printer, a PDF file or a PDF stream. The public print methods
 * funnel into Imprimir or one of the two SalvarPDF, which pick the note through Nota and have
 * Documento lay it out. Documento lets a Recibo fill a report with bands and then prepares it; the
 * item rows are filled by callbacks, so printer, note and report must all be alive until then.
 * Inside Recibo a running y in millimetres passes from text to text, and pagina must come first
 * because it sets the usable width that all the layout relies on. QR code and consultation address
 * come from the note when it carries them, otherwise from the linked component, whose absence
 * raises an exception.
 */
#include "fiscal/impressao/RUDaNFeDANFCeFortes.h"

#include <QIODevice>
#include <cmath>

#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversao.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/SaidaImpressao.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Q;
using form::Texto;
using form::U;

namespace {

// The mask is n zeros, so the value is padded on the left: zeros(7, 3) uses the mask 000 and gives
// 007.
std::string zeros(int v, int n) { return rtl::FormatFloat(std::string(static_cast<std::size_t>(n), '0'), v); }

// A date-time in the short date and long time form; the time left out at midnight.
std::string dataHora(const rtl::DateTime& d) {
  // A null date gives an empty text, so callers can join the result without testing the date
  // first.
  if (d.isNull()) return {};
  if (d.time == rtl::Time{}) return rtl::FormatDateTime("dd/mm/yyyy", d);
  // In this mask nn stands for the minutes, because mm is already the month.
  return rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", d);
}

// Each optional part brings its own separator, so a missing one leaves no stray comma or dash.
// Street Rua A, number 10, district Centro, city Recife and state PE give "Rua A, 10 Centro -
// Recife - PE". The state also selects the format of the I.E. number.
std::string enderecoEmitente(const TEmit& e) {
  const TEndereco& a = e.EnderEmit;
  std::string r = a.xLgr;
  if (!a.nro.empty()) r += ", " + a.nro;
  if (!a.xCpl.empty()) r += " " + a.xCpl;
  if (!a.xBairro.empty()) r += " " + a.xBairro;
  if (!a.xMun.empty()) r += " - " + a.xMun;
  if (!a.UF.empty()) r += " - " + a.UF;
  if (a.CEP > 0) r += " " + FormatarCEP(a.CEP);
  if (!a.fone.empty()) r += " Fone: " + FormatarFone(a.fone);
  if (!e.IE.empty()) r += " I.E.: " + FormatarIE(e.IE, a.UF);
  return r;
}

// Blank parts are skipped and the others joined by one space. With no address at all the result is
// empty, which the callers rely on to leave the line out.
std::string enderecoConsumidor(const TDest& d) {
  std::string r;
  for (const std::string& p : {d.EnderDest.xLgr, d.EnderDest.nro, d.EnderDest.xCpl, d.EnderDest.xBairro, d.EnderDest.xMun}) {
    const std::string t = rtl::Trim(p);
    if (t.empty()) continue;
    if (!r.empty()) r += " ";
    r += t;
  }
  return r;
}

// The sign is put in front of the formatted amount, so v must be positive; the callers test that
// before they call.
std::string comSinal(const char* sinal, const rtl::Decimal& v) { return sinal + Moeda(v); }

// A semicolon in the note's free texts marks a line break. Replacing byte by byte keeps accented
// letters whole, since in UTF-8 no byte of a multi-byte character equals a semicolon.
std::string trocarPontoEVirgula(std::string t) {
  for (char& c : t)
    if (c == ';') c = '\n';
  return t;
}

// Lays out one receipt. It keeps references to the printer and the note, so it must not outlive
// them, and either venda or cancelamento is called once on a report.
class Recibo {
 public:
  // Switching ImprimeItens off on the printer has the same effect as asking for the summary: the
  // items' header and rows are both left out.
  Recibo(const TRUDaNFeDANFCeFortes& d, const TNFe& n, bool resumido) : d_(d), n_(n), resumido_(resumido || !d.ImprimeItens) {}

  // Sets paper, margins and printer for both kinds of receipt. It has to run before any band is
  // filled, as W_ is computed here.
  void pagina(report::Report& r) {
    r.page = report::PageSetup::roll(d_.LarguraPapelMM());
    // Without the continuous form the page gets a fixed height of 297 mm, so a long receipt is
    // split over pages of that size.
    if (!d_.FormularioContinuoAtivo()) r.page.height = 297;
    r.page.marginLeft = d_.MargemEsquerda;
    r.page.marginRight = d_.MargemDireita;
    r.page.marginTop = d_.MargemSuperior;
    r.page.marginBottom = d_.MargemInferior;
    r.showProgress = d_.MostraStatus;
    // The print dialog is asked for only when there is no preview and no printer is named;
    // otherwise the user has already chosen or will choose in the preview.
    r.showPrintDialog = !d_.MostraPreview && d_.Impressora.empty();
    // The receipt goes to the printer and the number of copies the shop set.
    report::PrinterSelection& impressora = report::currentPrinter();
    // The selection is held by reference, so these settings stay in force after this receipt. A
    // copy count of zero or an empty printer name leaves the current choice alone.
    if (d_.NumCopias() > 0 && impressora.copies != d_.NumCopias()) impressora.copies = d_.NumCopias();
    if (!d_.Impressora.empty()) impressora.printerName = QString::fromStdString(d_.Impressora);
    // The width left for the texts: an 80 mm roll with margins of 3 mm on both sides leaves 74 mm.
    W_ = r.page.width - r.page.marginLeft - r.page.marginRight;
  }

  bool homologacao() const { return n_.Ide.tpAmb == taHomologacao; }
  // Every emission type other than the normal one counts as contingency.
  bool contingencia() const { return n_.Ide.tpEmis != teNormal; }
  // Authorisation is judged by a non-blank protocol number, not by the status code.
  bool autorizada() const { return !rtl::Trim(n_.procNFe.nProt).empty(); }

  // ---- sale receipt --------------------------------------------------------------------
  void venda(report::Report& r) {
    pagina(r);
    const QFont f = fonte(9), fb = fonte(9, true);
    // The height of 10 is provisional; the real one is set at the end of this method, once y is
    // known.
    report::Band& t = r.band(report::BandKind::Title, 10);
    double y = 0;
    report::Image& logo = t.addImage({0, 0, U(d_.TamanhoLogoWidth), U(d_.TamanhoLogoHeight)});
    const bool temLogo = TDFeReportFortes::CarregarLogo(logo, d_.Logo);
    // The image is added before the load is tried, so it must be hidden when there is no logo to
    // show.
    logo.visible = temLogo;
    double x = 0, w = W_;
    Qt::Alignment al = Qt::AlignHCenter | Qt::AlignTop;
    // With the logo at the side, the texts use the remaining width to its right, aligned left.
    // Otherwise the logo is centred and the texts start 1 mm below it.
    if (temLogo && d_.ImprimeLogoLateral) {
      x = U(d_.TamanhoLogoWidth) + 1;
      w = W_ - x;
      al = Qt::AlignLeft | Qt::AlignTop;
    } else if (temLogo) {
      logo.rect.moveLeft((W_ - logo.rect.width()) / 2);
      y = logo.rect.height() + 1;
    }
    const double yTextos = y;
    if (d_.ImprimeNomeFantasia) y = memo(t, x, y, w, n_.Emit.xFant, fonte(12, true), al);
    y = memo(t, x, y, w, "CNPJ: " + FormatarCNPJouCPF(n_.Emit.CNPJCPF) + " " + n_.Emit.xNome, f, al);
    y = memo(t, x, y, w, enderecoEmitente(n_.Emit), f, al);
    // The next line spans the full width, so it has to start below the taller of the two columns:
    // texts ending at 14 mm beside a logo 20 mm high move y to 20.
    if (temLogo && d_.ImprimeLogoLateral) y = std::max(y, yTextos + logo.rect.height());
    y = memo(t, 0, y + 1, W_, "DOCUMENTO AUXILIAR DA NOTA FISCAL DE CONSUMIDOR ELETRÔNICA", fonte(7, true),
             Qt::AlignHCenter | Qt::AlignTop);
    if (contingencia() || homologacao()) {
      std::string banner;
      if (homologacao()) banner += "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL\n";
      if (contingencia() && !autorizada()) banner += "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização\n";
      // Each banner line ends in a line break, so counting the breaks counts the lines: two lines
      // give 7 mm, four give 14. A contingency note already authorised in production leaves the
      // banner empty and gets the 3 mm minimum.
      const double h = std::max(3.0, 3.5 * double(std::count(banner.begin(), banner.end(), '\n')));
      report::Frame& fr = t.addFrame({0, y + 0.5, W_, h}, 0);
      fr.borders = {};
      fr.fill = QColor(0xC0, 0xC0, 0xC0);
      // The last line break is dropped only after the height was counted from it.
      if (!banner.empty()) banner.pop_back();
      form::Memo(t, {0, y + 0.5, W_, h}, Q(banner), fb, Qt::AlignHCenter | Qt::AlignTop);
      y += h + 1;
    }
    if (!resumido_) {
      // The items' header at the font that fits the roll (a 58 mm roll cannot take 9 px),
      // then spread over the width.
      const std::string cabecalho = "#|Cód|Descrição|Qtd|Un|Vl Unit.|Vl Total";
      const double wl = W_ - U(10);
      // The length is taken from the Qt string, where an accented letter is one character. In
      // UTF-8 bytes "Descrição" would count 11 instead of 9.
      report::Label& l = Texto(t, {W_ - wl, y, wl, 3.6}, Q(PreencherComEspacos(cabecalho, int(Q(cabecalho).size()))),
                               fonte(9, true), Qt::AlignRight | Qt::AlignVCenter);
      TDFeReportFortes::DiminuirFonteSeNecessario(l, 4);
      // The spreading measures with the label's font, so it must follow the step that may shrink
      // that font.
      l.text = Q(TDFeReportFortes::EspacejarTextoGrafico(cabecalho, wl, l.font));
      y += 3.8;
    }
    t.height = y;
    // This only adds bands and callbacks; the item rows get their texts when the report is
    // prepared.
    if (!resumido_) itens(r);
    totais(r);
  }

  // One detail record is one item, with a sub-detail under it for that item's adjustments. The
  // record callbacks receive a row number that starts at 1 and return false when there are no more
  // rows.
  void itens(report::Report& r) {
    report::Band& det = r.main.band(report::BandKind::Detail, 3.5);
    const QFont fi = d_.FonteLinhaItem;
    report::Label& linha = form::Memo(det, {0, 0, W_, 3.2}, QString(), fi);
    // The item text is known only while the report runs, so this label grows by itself, unlike the
    // memos elsewhere whose height is measured during layout.
    linha.autoStretch = true;
    const double wTotal = U(44);
    report::Label& linhaTotal = Texto(det, {0, 3.3, W_ - wTotal, 3.2}, QString(), fi);
    report::Label& total = Texto(det, {W_ - wTotal, 3.3, wTotal, 3.2}, QString(), fi, Qt::AlignRight | Qt::AlignVCenter);
    const bool umaLinha = d_.ImprimeEmUmaLinha();
    // In one-line mode quantity and total are already part of the item line, so the second row is
    // hidden and the band shrinks from 6.7 to 3.4 mm.
    linhaTotal.visible = total.visible = !umaLinha;
    det.height = umaLinha ? 3.4 : 6.7;
    // The rows (12 pixels each) of the current item's discount, freight and surcharge:
    // the adjustment, then its net value when no later adjustment follows. The freight
    // rows keep the receipt's own font.
    struct Linha {
      std::string rotulo, valor;
      bool frete = false;
    };
    // Shared between two callbacks that run after this method has returned, so it cannot be a
    // local variable. The item callback fills it and the sub-detail callback then reads it.
    auto ajustes = std::make_shared<std::vector<Linha>>();
    report::Section& sub = r.main.addSubDetail();
    report::Band& aj = sub.band(report::BandKind::Detail, U(12));
    report::Label& ajRot = Texto(aj, {W_ * 0.3, 0, W_ * 0.4, U(12)}, QString(), fi);
    report::Label& ajVal = Texto(aj, {W_ * 0.7, 0, W_ * 0.3, U(12)}, QString(), fi, Qt::AlignRight | Qt::AlignVCenter);
    const QFont fFrete = fonte(9);
    sub.onDataRecord = [ajustes, &ajRot, &ajVal, fi, fFrete](int k) {
      // An item without adjustments leaves the list empty, so the first call already ends the
      // sub-detail.
      if (k > static_cast<int>(ajustes->size())) return false;
      const Linha& a = (*ajustes)[static_cast<std::size_t>(k - 1)];
      ajRot.text = Q(a.rotulo);
      ajVal.text = Q(a.valor);
      ajRot.font = ajVal.font = a.frete ? fFrete : fi;
      return true;
    };
    // Copies of the pointers and the width let the callback work without capturing this object;
    // the printer and the note must still exist when it runs.
    const TRUDaNFeDANFCeFortes* d = &d_;
    const TNFe* n = &n_;
    const double largura = W_;
    r.main.onDataRecord = [=, &linha, &linhaTotal, &total](int k) {
      if (k > static_cast<int>(n->Det.Count())) return false;
      const int i = k - 1;
      const TDetCollectionItem& it = n->Det[static_cast<std::size_t>(i)];
      const TProd& p = it.Prod;
      const std::string codigo = d->ManterCodigo(p.cEAN, p.cProd);
      const std::string qtd = d->FormatarQuantidade(p.qCom.toDouble(), false);
      const std::string vu = d->FormatarValorUnitario(p.vUnCom.toDouble());
      // An item that carries no number takes its position in the list: the second row prints 002.
      const std::string num = zeros(p.nItem > 0 ? p.nItem : k, 3);
      if (d->ImprimeEmUmaLinha()) {
        // The [DesProd] mark is where ajustarDescricao puts the description, so the mark must read
        // the same in both places.
        const std::string modelo = num + " " + codigo + " [DesProd] " + qtd + " " + rtl::Trim(p.uCom) + " X " + vu + " " + Moeda(p.vProd);
        linha.text = Q(ajustarDescricao(modelo, rtl::Trim(p.xProd), linha.font, largura - U(40)));
      } else if (d->ImprimeEmDuasLinhas()) {
        linha.text = Q(ajustarDescricao(num + " " + codigo + " [DesProd]", rtl::Trim(p.xProd), linha.font, largura - U(40)));
      } else {
        // Here the description is printed whole, with the additional information after it, and the
        // label grows to as many lines as it needs.
        std::string texto = num + " " + codigo + " " + rtl::Trim(p.xProd);
        const std::string inf = d->ManterinfAdProd(*n, i);
        if (!rtl::Trim(inf).empty()) texto += inf;
        linha.text = Q(texto);
      }
      if (!d->ImprimeEmUmaLinha()) {
        linhaTotal.text = Q(TDFeReportFortes::EspacejarTextoGrafico("| " + qtd + "|" + rtl::Trim(p.uCom) + " X " + vu + "|",
                                                                    linhaTotal.rect.width() - U(10), linhaTotal.font));
        total.text = Q(Moeda(p.vProd));
      }
      // Cleared before the option is tested, so that the rows of the previous item never appear
      // under this one.
      ajustes->clear();
      if (d->ImprimeDescAcrescItem) {
        const rtl::Decimal desc = d->CalcularValorDescontoItem(*n, i);
        if (desc.isPositive()) {
          ajustes->push_back({"Desconto", comSinal("-", desc)});
          // The net value waits for the last adjustment. A discount of 10, freight of 5 and
          // insurance of 2 give four rows: Desconto, Frete, Acréscimo and a single Valor Líquido.
          // With the discount alone the net value follows it directly.
          if (!(p.vFrete + p.vSeg + p.vOutro).isPositive())
            ajustes->push_back({"Valor Líquido", Moeda(d->CalcularValorLiquidoItem(*n, i, {TVLDesconto}))});
        }
        if (p.vFrete.isPositive()) {
          ajustes->push_back({"Frete", comSinal("+", p.vFrete), true});
          if (!(p.vSeg + p.vOutro).isPositive())
            ajustes->push_back(
                {"Valor Líquido", Moeda(d->CalcularValorLiquidoItem(*n, i, {TVLFrete, TVLDesconto})), true});
        }
        // Insurance and other expenses are shown as one surcharge. It is the last adjustment, so
        // its net value always follows.
        const rtl::Decimal outro = p.vSeg + p.vOutro;
        if (outro.isPositive()) {
          ajustes->push_back({"Acréscimo", comSinal("+", outro)});
          ajustes->push_back(
              {"Valor Líquido", Moeda(d->CalcularValorLiquidoItem(*n, i, {TVLFrete, TVLDesconto, TVLOutros}))});
        }
      }
      return true;
    };
  }

  // The item line with its description fitted: the shortest description (from 10
  // characters, blank-padded) whose line reaches the limit.
  static std::string ajustarDescricao(const std::string& modelo, const std::string& xProd, const QFont& fonte,
                                      double limite) {
    // No room at all gives an empty line instead of a description of 10 characters.
    if (limite <= 0) return {};
    const QString desc = QString::fromStdString(xProd);
    const QString m = QString::fromStdString(modelo);
    QString linha;
    // Padding makes short and long names end at about the same place, so what follows lines up. If
    // the limit is reached at 22 characters, a name of 3 gets 19 blanks and one of 40 is cut to
    // 22. The line may end slightly past the limit, which is why callers pass less than the full
    // width.
    for (int n = 10; n < 1000; ++n) {
      // Each try starts from the untouched model, because the replacement consumes the mark.
      linha = m;
      linha.replace(QLatin1String("[DesProd]"), desc.left(n).leftJustified(n, QLatin1Char(' ')));
      if (report::Label::textWidth(linha, fonte) >= limite) break;
    }
    return linha.toStdString();
  }

  // Writes a label in the left 65% of the width and its amount in the right 35%, and moves the
  // caller's y down one row.
  void linhaValor(report::Band& b, double& y, const std::string& rotulo, const std::string& valor, bool negrito) {
    const QFont f = fonte(9, negrito);
    Texto(b, {0, y, W_ * 0.65, 3.6}, Q(rotulo), f);
    Texto(b, {W_ * 0.65, y, W_ * 0.35, 3.6}, Q(valor), f, Qt::AlignRight | Qt::AlignVCenter);
    y += 3.6;
  }

  // Fills everything below the items, from top to bottom, in a single summary band.
  void totais(report::Report& r) {
    report::Band& s = r.band(report::BandKind::Summary, 10);
    double y = resumido_ ? 0 : U(2);
    const TICMSTot& t = n_.Total.ICMSTot;
    linhaValor(s, y, "QTD. TOTAL DE ITENS", zeros(static_cast<int>(n_.Det.Count()), 3), false);
    // Products and services are added, before discounts, freight and surcharges.
    linhaValor(s, y, "VALOR TOTAL R$", Moeda(t.vProd + n_.Total.ISSQNtot.vServ), true);
    const rtl::Decimal desc = d_.CalcularValorDescontoTotal(n_);
    if (desc.isPositive()) linhaValor(s, y, "Descontos R$", "-" + Moeda(desc), false);
    if (t.vFrete.isPositive()) linhaValor(s, y, "Frete R$", "+" + Moeda(t.vFrete), false);
    if ((t.vSeg + t.vOutro).isPositive()) linhaValor(s, y, "Acréscimos R$", "+" + Moeda(t.vSeg + t.vOutro), false);
    // The amount to pay is printed only if something changed the total. Products of 100 with
    // freight of 5 show 100, +5 and then 105; without adjustments the line would repeat the total.
    if ((t.vFrete + t.vSeg + t.vOutro).isPositive() || t.vDesc.isPositive())
      linhaValor(s, y, "VALOR A PAGAR R$", Moeda(t.vNF), true);
    linhaValor(s, y, "FORMA DE PAGAMENTO", "Valor Pago", false);
    for (const TpagCollectionItem& p : n_.pag) linhaValor(s, y, d_.ManterDescricaoPagamentos(p), Moeda(p.vPag), false);
    // The change stored in the note comes first; the printer's own value is used only when that
    // one is zero.
    const rtl::Decimal troco = n_.pag.vTroco.isZero() ? d_.vTroco : n_.pag.vTroco;
    if (troco.isPositive()) linhaValor(s, y, "Troco R$", Moeda(troco), false);
    y += 1;
    // Key.
    const QFont f = fonte(9), fb = fonte(9, true);
    y = memo(s, 0, y, W_, "Consulte pela Chave de Acesso em", fb, Qt::AlignHCenter | Qt::AlignTop);
    report::Label& url = Texto(s, {0, y, W_, 4}, Q(d_.URLConsulta(n_)), fonte(13), Qt::AlignCenter);
    // The address has one row of fixed height, so a long one gets a smaller font instead of a
    // second line.
    TDFeReportFortes::DiminuirFonteSeNecessario(url, 5);
    y += 4;
    // A note issued in contingency may have no status yet and still be a valid receipt, so it
    // shows its key. Only a normal note with status 0 gets the notice.
    const bool naoEnviada = !contingencia() && n_.procNFe.cStat == 0;
    y = chaveOuAviso(s, y, naoEnviada, naoEnviada ? fb : f) + 0.4;
    // Consumer, number, protocol and fiscal messages, beside or above the QR code.
    std::vector<std::pair<std::string, bool>> linhas;
    const TDest& de = n_.Dest;
    // A foreign identification takes precedence over CPF or CNPJ. Those two are told apart by
    // length, 11 digits against 14, so the field is expected without punctuation.
    if (!de.idEstrangeiro.empty() || !de.CNPJCPF.empty()) {
      if (!de.idEstrangeiro.empty())
        linhas.push_back({"CONSUMIDOR Id. Estrangeiro: " + de.idEstrangeiro, true});
      else if (rtl::Trim(de.CNPJCPF).size() < 12)
        linhas.push_back({"CONSUMIDOR CPF: " + FormatarCNPJouCPF(rtl::Trim(de.CNPJCPF)), true});
      else
        linhas.push_back({"CONSUMIDOR CNPJ: " + FormatarCNPJouCPF(de.CNPJCPF), true});
      if (!rtl::Trim(de.xNome).empty()) linhas.push_back({de.xNome, d_.ImprimeQRCodeLateral});
    } else {
      linhas.push_back({"CONSUMIDOR NÃO IDENTIFICADO", true});
    }
    const std::string end = enderecoConsumidor(de);
    if (!rtl::Trim(end).empty()) linhas.push_back({end, false});
    // The copy's name is shown only while the note has no authorisation; afterwards the protocol
    // lines follow instead.
    const std::string via = autorizada() ? "" : std::string(" Via ") + (d_.ViaConsumidor ? "Consumidor" : "Empresa");
    // The column beside the QR code is narrow, so number, series and date each take a line there;
    // across the full roll they share one.
    if (d_.ImprimeQRCodeLateral)
      linhas.push_back({"NFC-e nº " + zeros(n_.Ide.nNF, 9) + " \nSérie " + zeros(n_.Ide.serie, 3) + " \n" +
                            dataHora(n_.Ide.dEmi) + "\n" + via, true});
    else
      linhas.push_back({"NFC-e nº " + zeros(n_.Ide.nNF, 9) + " " + "Série " + zeros(n_.Ide.serie, 3) + " " +
                            dataHora(n_.Ide.dEmi) + via, true});
    if (autorizada()) {
      linhas.push_back({"Protocolo de Autorização: " + n_.procNFe.nProt, d_.ImprimeQRCodeLateral});
      if (!n_.procNFe.dhRecbto.isNull())
        linhas.push_back({"Data de Autorização " + dataHora(n_.procNFe.dhRecbto), d_.ImprimeQRCodeLateral});
    }
    // The contingency notice joins the common lines in bold. The fiscal text stays apart because
    // its place depends on the layout: last in the side column, or after the cancellation mark
    // when centred.
    std::string contingenciaTxt, fiscal;
    if (contingencia() && !autorizada()) contingenciaTxt = "EMITIDA EM CONTINGÊNCIA\nPendente de Autorização";
    if (homologacao()) fiscal = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO\nSEM VALOR FISCAL";
    if (!n_.procNFe.xMsg.empty()) fiscal += (fiscal.empty() ? "" : "\n") + n_.procNFe.xMsg;
    if (!contingenciaTxt.empty()) linhas.push_back({contingenciaTxt, true});
    const std::string qr = d_.ConteudoQRCode(n_);
    const double lado = U(137);
    if (d_.ImprimeQRCodeLateral) {
      // Beside the texts the code takes at most half the roll: on 58 mm the texts keep a
      // column their numbers fit in.
      const double wQr = std::min(U(144), W_ / 2);
      // A blank strip between the code and the texts: the code keeps its quiet zone.
      const double ladoQr = std::min(wQr - U(7), lado);
      s.addBarcode({0, y, ladoQr, ladoQr}, report::Symbology::QRCode, qr).name = "qrcode";
      // The texts run down their own column with yl; y stays at the top of the code until both
      // heights are compared.
      double yl = y;
      if (!fiscal.empty()) linhas.push_back({fiscal, false});
      for (const auto& [texto, negrito] : linhas) yl = memo(s, wQr, yl, W_ - wQr, texto, fonte(8, negrito), Qt::AlignLeft | Qt::AlignTop);
      // Whatever follows starts below the longer column, be it the code or the texts.
      y = std::max(y + ladoQr, yl);
      if (d_.Cancelada) y = memo(s, 0, y, W_, "NFC-e CANCELADA", fb, Qt::AlignHCenter | Qt::AlignTop);
    } else {
      for (const auto& [texto, negrito] : linhas) y = memo(s, 0, y, W_, texto, negrito ? fb : f, Qt::AlignHCenter | Qt::AlignTop);
      if (d_.Cancelada) y = memo(s, 0, y, W_, "NFC-e CANCELADA", fb, Qt::AlignHCenter | Qt::AlignTop);
      if (!fiscal.empty()) y = memo(s, 0, y, W_, fiscal, f, Qt::AlignHCenter | Qt::AlignTop);
      s.addBarcode({(W_ - lado) / 2, y + 1, lado, lado}, report::Symbology::QRCode, qr).name = "qrcode";
      y += lado + 2;
    }
    // Taxes, observations and the system line.
    std::string tributos;
    // The split by government level needs a positive sum. If all three parts are zero, the
    // separate option falls through to the note's total, provided that one is positive.
    const rtl::Decimal sep = d_.vTribFed + d_.vTribEst + d_.vTribMun;
    if (d_.ImprimeTributos == trbSeparadamente && sep.isPositive())
      tributos = "Tributos Incidentes Lei Federal 12.741/12 - Total R$ " + Moeda(sep) + " Federal R$ " +
                 Moeda(d_.vTribFed) + " Estadual R$ " + Moeda(d_.vTribEst) + " Municipal R$ " + Moeda(d_.vTribMun);
    else if (d_.ImprimeTributos != trbNenhum && t.vTotTrib.isPositive())
      tributos = "Tributos Totais Incidentes(Lei Federal 12.741/12): R$ " + Moeda(t.vTotTrib);
    std::string obs;
    if (d_.ImprimeInfContr)
      for (const TobsCollectionItem& o : n_.InfAdic.obsCont) obs += trocarPontoEVirgula(o.xCampo + ": " + o.xTexto) + "\n";
    if (!n_.InfAdic.infCpl.empty()) obs += trocarPontoEVirgula(n_.InfAdic.infCpl) + "\n";
    if (!obs.empty()) {
      // Without its final line break the text is not measured one blank line too tall.
      obs.pop_back();
      y = memo(s, 0, y, W_, obs, fonte(8), Qt::AlignLeft | Qt::AlignTop);
    }
    if (!tributos.empty()) y = memo(s, 0, y, W_, tributos, fonte(8), Qt::AlignLeft | Qt::AlignTop);
    y = memo(s, 0, y, W_, sistema(), fonte(8, true, true), Qt::AlignRight | Qt::AlignTop);
    // Closes the band at its real height, plus the blank strip configured for the end of the
    // paper.
    s.height = y + U(d_.EspacoFinal);
  }

  std::string sistema() const {
    return d_.Sistema.empty() ? std::string("Vorlen - Sistema de Gestão") : d_.Sistema + "        ";
  }

  // ---- cancellation receipt ----------------------------------------------------------------
  void cancelamento(report::Report& r) {
    // The whole cancellation receipt goes into one title band, without items, totals or payments,
    // so the summary option changes nothing here.
    pagina(r);
    report::Band& s = r.band(report::BandKind::Title, 10);
    const QFont f = fonte(9), fb = fonte(9, true), f8b = fonte(8, true);
    double y = 0;
    y = memo(s, 0, y, W_, n_.Emit.xFant, fonte(15, true), Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_, n_.Emit.xNome, f, Qt::AlignHCenter | Qt::AlignTop);
    std::string ids = "CNPJ:" + n_.Emit.CNPJCPF;
    if (!n_.Emit.IE.empty()) ids += " IE:" + n_.Emit.IE;
    if (!n_.Emit.IM.empty()) ids += " IM:" + n_.Emit.IM;
    y = memo(s, 0, y, W_, ids, f, Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_, enderecoEmitente(n_.Emit), f, Qt::AlignHCenter | Qt::AlignTop);
    y = linha(s, y);
    y = memo(s, 0, y, W_, "DANFE NFC-e - Documento Auxiliar\nda Nota Fiscal Eletrônica para Consumidor Final", f,
             Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_, "DOCUMENTO CANCELADO", fonte(11, true), Qt::AlignHCenter | Qt::AlignTop);
    if (!n_.InfAdic.infCpl.empty()) {
      y = linha(s, y);
      y = memo(s, 0, y, W_, "AREA DE MENSAGEM DE INTERESSE DO CONTRIBUINTE", f8b, Qt::AlignHCenter | Qt::AlignTop);
      y = memo(s, 0, y, W_, trocarPontoEVirgula(n_.InfAdic.infCpl), f, Qt::AlignLeft | Qt::AlignTop);
    }
    y = linha(s, y);
    y = memo(s, 0, y, W_, "CONSUMIDOR", fb, Qt::AlignHCenter | Qt::AlignTop);
    const TDest& de = n_.Dest;
    std::string cons;
    // Unlike the sale receipt, the consumer's name goes in the same text as the document number.
    if (de.idEstrangeiro.empty() && de.CNPJCPF.empty())
      cons = "CONSUMIDOR NÃO IDENTIFICADO";
    else if (!de.idEstrangeiro.empty())
      cons = "CONSUMIDOR ID Estrangeiro: " + de.idEstrangeiro + " " + de.xNome;
    else
      cons = std::string(rtl::Trim(de.CNPJCPF).size() < 12 ? "CONSUMIDOR CPF: " : "CONSUMIDOR CNPJ: ") +
             FormatarCNPJouCPF(rtl::Trim(de.CNPJCPF)) + "\n " + de.xNome;
    y = memo(s, 0, y, W_, cons, f, Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_, enderecoConsumidor(de), f, Qt::AlignHCenter | Qt::AlignTop);
    y = linha(s, y);
    std::string msg;
    // Only one notice is printed here, and the test environment takes precedence over contingency.
    if (homologacao()) msg = "EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL";
    else if (contingencia()) msg = "EMITIDA EM CONTINGÊNCIA";
    if (!msg.empty()) y = memo(s, 0, y, W_, msg, f8b, Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_, "Número " + zeros(n_.Ide.nNF, 9) + " - " + "Série " + zeros(n_.Ide.serie, 3), f,
             Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_,
             "Emissão " + dataHora(n_.Ide.dEmi) + " - " + "Via " + (d_.ViaConsumidor ? "Consumidor" : "Estabelecimento"),
             f, Qt::AlignHCenter | Qt::AlignTop);
    y = linha(s, y);
    report::Label& consulte =
        Texto(s, {0, y, W_, 3.6}, Q("Consulte pela Chave de Acesso em " + d_.URLConsulta(n_)), f, Qt::AlignCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(consulte, 5);
    y += 3.8;
    y = memo(s, 0, y, W_, "CHAVE DE ACESSO", fb, Qt::AlignHCenter | Qt::AlignTop);
    // Here the status alone decides: a contingency note with status 0 also shows the notice in
    // place of its key.
    y = chaveOuAviso(s, y, n_.procNFe.cStat == 0, f) + 0.2;
    if (d_.Cancelada) y = memo(s, 0, y, W_, "NFC-e CANCELADA", fb, Qt::AlignHCenter | Qt::AlignTop);
    if (!n_.procNFe.xMsg.empty()) y = memo(s, 0, y, W_, n_.procNFe.xMsg, f, Qt::AlignHCenter | Qt::AlignTop);
    y = linha(s, y);
    y = memo(s, 0, y, W_, "Consulta via leitor de QR Code", f, Qt::AlignHCenter | Qt::AlignTop);
    const double lado = U(137);
    s.addBarcode({(W_ - lado) / 2, y + 1, lado, lado}, report::Symbology::QRCode, d_.ConteudoQRCode(n_)).name = "qrcode";
    y += lado + 2;
    y = memo(s, 0, y, W_, "Protocolo de Autorização: " + n_.procNFe.nProt + " " + dataHora(n_.procNFe.dhRecbto), f8b,
             Qt::AlignHCenter | Qt::AlignTop);
    y = memo(s, 0, y, W_, sistema(), fonte(8, true, true), Qt::AlignRight | Qt::AlignTop);
    s.height = y + U(d_.EspacoFinal);
  }

 private:
  // The Id of the note has letters before the key; only the digits are the access key.
  std::string chave() const { return SomenteDigitos(n_.infNFe.ID); }
  // Sizes are given in pixels at 96 per inch and converted to points by 0.75, so 9 px becomes 6.75
  // pt.
  QFont fonte(double px, bool negrito = false, bool italico = false) const {
    return form::Fonte(QStringLiteral("Arial"), px * 0.75, negrito, italico);
  }
  // A memo at y that takes the height its text needs; returns the y below it.
  double memo(report::Band& b, double x, double y, double w, const std::string& texto, const QFont& f,
              Qt::Alignment al) {
    // Blank text takes no space, which lets callers pass optional fields without testing them.
    if (rtl::Trim(texto).empty()) return y;
    report::Label& l = form::Memo(b, {x, y, w, 1}, Q(texto), f, al);
    // The height is measured now, with growing switched off, because the next text needs its
    // position during layout. The 1 mm given at creation is just a placeholder.
    l.autoStretch = false;
    const double h = l.neededHeight();
    l.rect.setHeight(h);
    return y + h;
  }
  // The access key, broken at the blanks between its groups when the roll is narrower than
  // it, or the red notice of a note never sent; returns the y below it.
  double chaveOuAviso(report::Band& b, double y, bool naoEnviada, const QFont& f) {
    report::Label& l = form::Memo(b, {0, y, W_, 1},
                                  naoEnviada ? QStringLiteral("NFC-E NÃO ENVIADA PARA SEFAZ") : Q(FormatarChaveAcesso(chave())),
                                  f, Qt::AlignHCenter | Qt::AlignTop);
    l.autoStretch = false;
    l.color = naoEnviada ? Qt::red : Qt::black;
    // At least one normal row is reserved, even if the text needs less.
    l.rect.setHeight(std::max(3.6, l.neededHeight()));
    return y + l.rect.height();
  }
  double linha(report::Band& b, double y) {
    // The rule is drawn 0.5 mm below y and takes 1.2 mm in all, so that it touches neither
    // neighbour.
    b.addHLine(y + 0.5, 0, W_, U(2));
    return y + 1.2;
  }

  const TRUDaNFeDANFCeFortes& d_;
  const TNFe& n_;
  bool resumido_;
  // A starting value only; pagina replaces it before the layout uses it.
  double W_ = 76;
};

}  // namespace

// The item font has a fixed pitch, so descriptions padded with blanks keep the columns aligned. A
// replacement should have one too.
TRUDaNFeDANFCeFortes::TRUDaNFeDANFCeFortes() : FonteLinhaItem(form::Fonte(QStringLiteral("Lucida Console"), 7)) {}

// The roll's width is kept in pixels at 96 per inch: 302 gives 79.9 and is rounded to 80 mm, 219
// gives 58 mm.
int TRUDaNFeDANFCeFortes::LarguraPapelMM() const { return static_cast<int>(std::lround(LarguraBobina * 25.4 / 96.0)); }

std::string TRUDaNFeDANFCeFortes::ConteudoQRCode(const TNFe& nfe) const {
  // The content stored in the note is used unchanged, so the printed code matches the note's own.
  // It is built from the note's data only when that field is blank, and only then is the component
  // needed.
  if (!rtl::Trim(nfe.infNFeSupl.qrCode).empty()) return nfe.infNFeSupl.qrCode;
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  // The consumer is identified as on the receipt: the foreign identification if there is one, else
  // the digits of CPF or CNPJ.
  const std::string dest = !nfe.Dest.idEstrangeiro.empty() ? nfe.Dest.idEstrangeiro : SomenteDigitos(nfe.Dest.CNPJCPF);
  return RUDaNFe()->GetURLQRCode(nfe.Ide.cUF, nfe.Ide.tpAmb, SomenteDigitos(nfe.infNFe.ID), dest, nfe.Ide.dEmi,
                                 nfe.Total.ICMSTot.vNF, nfe.Total.ICMSTot.vICMS, nfe.signature.DigestValue,
                                 nfe.infNFe.Versao());
}

std::string TRUDaNFeDANFCeFortes::URLConsulta(const TNFe& nfe) const {
  // As with the QR code, the address carried by the note wins and works without a component.
  if (!nfe.infNFeSupl.urlChave.empty()) return nfe.infNFeSupl.urlChave;
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  return RUDaNFe()->GetURLConsultaNFCe(nfe.Ide.cUF, nfe.Ide.tpAmb, nfe.infNFe.Versao());
}

// A name set by the caller wins. Otherwise it is the access key with a suffix, and the .xml ending
// is swapped for .pdf when a file is saved.
std::string TRUDaNFeDANFCeFortes::NomeTrabalho(const TNFe& nfe, bool cancelamento) const {
  if (!NomeDocumento().empty()) return NomeDocumento();
  return SomenteDigitos(nfe.infNFe.ID) + (cancelamento ? "-cancelado" : "") + "-nfe.xml";
}

// A note passed in needs no component. With null, the first note of the component is taken, and
// only that one; the reference stays valid only as long as its owner keeps the note.
const TNFe& TRUDaNFeDANFCeFortes::Nota(const TNFe* nfe) const {
  if (nfe) return *nfe;
  if (!RUDaNFe()) throw ERUDaNFeException("Componente RUDaNFe não atribuído");
  if (RUDaNFe()->NotasFiscais.empty()) throw ERUDaNFeException("Nenhuma NFC-e carregada para imprimir");
  return RUDaNFe()->NotasFiscais.Items(0).NFe();
}

// The report is prepared before returning, while the callbacks can still reach the labels and the
// note. The titles are set first so that the prepared document carries them.
report::Document TRUDaNFeDANFCeFortes::Documento(const TNFe& nfe, bool cancelamento, bool resumido) const {
  report::Report r;
  Recibo recibo(*this, nfe, resumido);
  if (cancelamento)
    recibo.cancelamento(r);
  else
    recibo.venda(r);
  r.title = QString::fromStdString(NomeTrabalho(nfe, cancelamento));
  r.jobTitle = r.title;
  return r.prepare();
}

void TRUDaNFeDANFCeFortes::Imprimir(const TNFe* nfe, bool cancelamento, bool resumido) {
  const TNFe& n = Nota(nfe);
  report::Document doc = Documento(n, cancelamento, resumido);
  // The title is copied before the document is moved away in the call below.
  const QString titulo = doc.title;
  // The caller's name serves one print. It is cleared only after Documento has used it for the
  // title.
  LimparNomeDocumento();
  MostrarOuImprimir(std::move(doc), *this, titulo);
}

void TRUDaNFeDANFCeFortes::SalvarPDF(const TNFe* nfe, bool cancelamento, bool resumido) {
  // Cleared first, so after an exception no earlier file is reported as the result.
  arquivoPDF_.clear();
  const TNFe& n = Nota(nfe);
  std::string nome = NomeTrabalho(n, cancelamento);
  // The length of the extension is cut and .pdf added: a name ending in -nfe.xml becomes -nfe.pdf.
  // A name without extension just gains the ending.
  const std::string ext = ExtrairExtensao(nome);
  nome = nome.substr(0, nome.size() - ext.size()) + ".pdf";
  // The file name has already been taken at this point, so clearing here leaves the title inside
  // the document to the name built from the key.
  LimparNomeDocumento();
  const report::Document doc = Documento(n, cancelamento, resumido);
  // Only the last part of the name is kept, so a folder in the caller's name gives way to the
  // configured PDF folder.
  arquivoPDF_ = GravarPDF(doc, *this, IncluirSeparador(PathPDF()) + ExtrairNomeArquivo(nome));
}

void TRUDaNFeDANFCeFortes::SalvarPDF(QIODevice* stream, const TNFe* nfe, bool cancelamento, bool resumido) {
  // Checked before the note is looked up or laid out, so a missing stream fails at once. This
  // variant leaves arquivoPDF_ as it was.
  if (!stream) throw ERUDaNFeException("AStream precisa estar definido");
  GravarPDF(Documento(Nota(nfe), cancelamento, resumido), *stream);
}

// In these wrappers the first flag selects the cancellation receipt and the second the summary
// without items.
void TRUDaNFeDANFCeFortes::ImprimirDANFE(const TNFe* nfe) { Imprimir(nfe, false, false); }
void TRUDaNFeDANFCeFortes::ImprimirDANFECancelado(const TNFe* nfe) { Imprimir(nfe, true, true); }
void TRUDaNFeDANFCeFortes::ImprimirDANFEResumido(const TNFe* nfe) { Imprimir(nfe, false, true); }
void TRUDaNFeDANFCeFortes::ImprimirDANFEPDF(const TNFe* nfe) { SalvarPDF(nfe, false, false); }
void TRUDaNFeDANFCeFortes::ImprimirDANFEPDF(QIODevice* stream, const TNFe* nfe) { SalvarPDF(stream, nfe, false, false); }
void TRUDaNFeDANFCeFortes::ImprimirDANFEResumidoPDF(const TNFe* nfe) { SalvarPDF(nfe, false, true); }
void TRUDaNFeDANFCeFortes::ImprimirDANFEResumidoPDF(QIODevice* stream, const TNFe* nfe) {
  SalvarPDF(stream, nfe, false, true);
}
// An event is printed as the cancellation receipt of the note; nothing is read from the event
// itself.
void TRUDaNFeDANFCeFortes::ImprimirEVENTO(const TNFe* nfe) { ImprimirDANFECancelado(nfe); }
void TRUDaNFeDANFCeFortes::ImprimirEVENTOPDF(const TNFe* nfe) { SalvarPDF(nfe, true, true); }
void TRUDaNFeDANFCeFortes::ImprimirEVENTOPDF(QIODevice* stream, const TNFe* nfe) { SalvarPDF(stream, nfe, true, true); }

}  // namespace fiscal
