// The CF-e-SAT extract on report forms: the sale extract (complete or summarised) and
// the cancellation extract on a paper roll, with the key in two Code 128 halves and the
// QR code of the five fields.
#include <QIODevice>
#include <cmath>
#include <stdexcept>

#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/impressao/RUDaSATExtrato.h"
#include "fiscal/impressao/SaidaImpressao.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/exports.h"
#include "platform/report/pdf.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Q;
using form::Texto;
using form::U;

namespace {

// A mask such as "-,0.00" writes the sign itself, so callers pass the magnitude. The conversion to
// double serves display only.
std::string mascara(const char* m, const rtl::Decimal& v) { return rtl::FormatFloat(m, v.toDouble()); }
// Pads to at least n digits: zeros(7, 3) gives 007 and zeros(123, 6) gives 000123, while a longer
// number keeps its digits.
std::string zeros(int v, int n) { return rtl::FormatFloat(std::string(static_cast<std::size_t>(n), '0'), v); }

// Lays one extract out in a single band. A cursor y runs down the page: each drawing method takes
// the y where it may start and returns the y for the next piece, so a dropped return value makes
// the following text overlap. The settings, the sale and the cancellation are borrowed, not
// copied, and must outlive the object; Documento() creates and uses it within one expression.
class Extrato {
 public:
  Extrato(const TRUDaSATExtratoFortes& d, const cfe::TCFe& c, const cfe::canc::TCFeCanc* k, TRUDaSATExtratoLayOut l)
      : d_(d), c_(c), k_(k), layout_(l) {}

  // Page and margins come first, then the header, then the body of the chosen layout. Under
  // lCancelamento k_ is dereferenced, so that layout needs a cancellation; the other layouts never
  // read k_ and may get null.
  report::Document montar() {
    report::Report r;
    // LarguraBobina counts pixels at 96 per inch, while the page is in millimetres: 302 pixels
    // give 302 * 25.4 / 96 = 79.9, rounded to 80.
    r.page = report::PageSetup::roll(std::lround(d_.LarguraBobina * 25.4 / 96.0));
    // Without the continuous form the page gets the fixed height of an A4 sheet.
    if (!d_.FormularioContinuoAtivo()) r.page.height = 297;
    r.page.marginLeft = d_.MargemEsquerda;
    r.page.marginRight = d_.MargemDireita;
    r.page.marginTop = d_.MargemSuperior;
    r.page.marginBottom = d_.MargemInferior;
    r.showProgress = d_.MostraStatus;
    r.showPrintDialog = d_.MostraSetup;
    // Must follow the margins and precede any drawing, because the methods below measure their
    // boxes against W_. An 80 mm roll with margins of 2 and 2 leaves 76.
    W_ = r.page.width - r.page.marginLeft - r.page.marginRight;
    const bool canc = layout_ == lCancelamento;
    std::string titulo = std::string(canc ? "CFeCan" : "CFe") + "-" + FormatarChaveAcesso(canc ? k_->infCFe.ID : c_.infCFe.ID);
    // The title becomes the file name in Executar when no document name was given, so the blanks
    // between the key's groups turn into underscores.
    for (char& ch : titulo)
      if (ch == ' ') ch = '_';
    r.title = Q(titulo);
    // The height of 10 is provisional; the real one is set once the cursor has reached the end of
    // the content.
    report::Band& b = r.band(report::BandKind::Title, 10);
    double y = 0;
    y = cabecalho(b, y);
    if (canc)
      y = cancelamento(b, y);
    else
      y = venda(b, y);
    b.height = y + U(d_.EspacoFinal);
    return r.prepare();
  }

 private:
  // Sizes are given in pixels and turned into points at 96 per inch: 16 pixels become 12 points, 9
  // become 6.75.
  QFont f(double px, bool negrito = false) const { return form::Fonte(QStringLiteral("Arial"), px * 0.75, negrito); }
  // Writes a text of as many lines as it needs and returns the y below it. A blank text draws
  // nothing and returns y unchanged, so callers pass optional fields without testing them. A
  // negative w stands for the full width W_.
  double memo(report::Band& b, double y, const std::string& t, const QFont& fonte,
              Qt::Alignment al = Qt::AlignHCenter | Qt::AlignTop, double x = 0, double w = -1) {
    if (rtl::Trim(t).empty()) return y;
    report::Label& l = form::Memo(b, {x, y, w < 0 ? W_ : w, 1}, Q(t), fonte, al);
    // The height is fixed here rather than by the report later, because the caller needs it now to
    // place the next piece. The measure depends on the width, text and font already given to the
    // label.
    l.autoStretch = false;
    l.rect.setHeight(l.neededHeight());
    return y + l.rect.height();
  }
  // One row with the caption in the left 65% and the value right-aligned in the other 35%; at a
  // width of 76 that is 49.4 and 26.6. The row height is constant, so captions are not meant to
  // wrap.
  double valor(report::Band& b, double y, const std::string& rotulo, const std::string& v, const QFont& fonte) {
    Texto(b, {0, y, W_ * 0.65, 3.6}, Q(rotulo), fonte);
    Texto(b, {W_ * 0.65, y, W_ * 0.35, 3.6}, Q(v), fonte, Qt::AlignRight | Qt::AlignVCenter);
    return y + 3.6;
  }
  // The rule sits 0.4 below y and the cursor moves on by 1, which keeps it clear of the text on
  // both sides.
  double linha(report::Band& b, double y) {
    b.addHLine(y + 0.4, 0, W_, 0.2);
    return y + 1;
  }

  // Draws the logo, the issuer, the extract number and the test notice. The variables x and w
  // describe the column left for the issuer's texts, and yLogo the lowest point that a side logo
  // reaches.
  double cabecalho(report::Band& b, double y) {
    const cfe::TEmit& e = c_.Emit;
    // The logo above the issuer, or at its left with the issuer beside it.
    double x = 0, w = W_, yLogo = y;
    if (d_.LogoVisible) {
      // The width is capped at the printable width, so the centring offset (W_ - lw) / 2 cannot
      // become negative.
      const double lw = std::min(W_, U(d_.LogoWidth)), lh = U(d_.LogoHeigth);
      report::Image& logo = b.addImage({d_.ImprimeLogoLateral ? 0 : (W_ - lw) / 2, y, lw, lh});
      logo.name = "logo";
      logo.stretch = d_.LogoStretch;
      logo.proportional = !d_.LogoStretch;
      logo.center = d_.LogoCenter;
      // The logo named by d_.Logo comes first; the picture held in memory is used only when that
      // one did not load and the picture has a size.
      const bool doArquivo = TDFeReportFortes::CarregarLogo(logo, d_.Logo);
      if (!doArquivo && d_.PictureLogo.width() + d_.PictureLogo.height() > 0) logo.image = d_.PictureLogo;
      // With no picture from either source the box is hidden and the cursor stays put, so the
      // issuer's texts start at the top in the full width.
      if (logo.image.isNull()) {
        logo.visible = false;
      } else if (d_.ImprimeLogoLateral) {
        // A side logo narrows the issuer's column and leaves y alone; its bottom edge is kept in
        // yLogo and applied after the address.
        x = lw + 1;
        w = W_ - x;
        yLogo = y + lh;
      } else {
        y += lh + 1;
      }
    }
    const auto centro = Qt::AlignHCenter | Qt::AlignTop;
    y = memo(b, y, e.xFant, f(16, true), centro, x, w);
    y = memo(b, y, e.xNome, f(9), centro, x, w);
    // Street, number and complement form the first line, district, city and postal code the
    // second. A postal code of zero counts as not informed.
    std::string end = e.EnderEmit.xLgr;
    if (!e.EnderEmit.nro.empty()) end += ", " + e.EnderEmit.nro;
    if (!e.EnderEmit.xCpl.empty()) end += " - " + e.EnderEmit.xCpl;
    end += "\n";
    if (!e.EnderEmit.xBairro.empty()) end += e.EnderEmit.xBairro;
    if (!e.EnderEmit.xMun.empty()) end += " - " + e.EnderEmit.xMun;
    if (e.EnderEmit.CEP != 0) end += " - " + FormatarCEP(e.EnderEmit.CEP);
    // Continues below the address or below a side logo, whichever ends lower, since the next row
    // uses the full width again.
    y = std::max(memo(b, y, end, f(9), centro, x, w), yLogo);
    std::string ids = "CNPJ:" + e.CNPJ;
    if (!e.IE.empty()) ids += " IE:" + e.IE;
    if (!e.IM.empty()) ids += " IM:" + e.IM;
    // The cursor advances by a fixed 4.5, so a long row of registrations has its font reduced
    // instead of wrapping into the next row.
    report::Label& l = Texto(b, {0, y, W_, 4}, Q(ids), f(11), Qt::AlignCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(l, 6);
    y += 4.5;
    // The environment is read from the sale even for a cancellation; in homologation the number is
    // printed as 000000 whatever the real one is.
    const bool homologacao = c_.ide.tpAmb == taHomologacao;
    const int n = layout_ == lCancelamento ? k_->ide.nCFe : c_.ide.nCFe;
    report::Label& num = Texto(b, {0, y, W_, 4},
                               Q("EXTRATO N° " + (homologacao ? std::string("000000") : zeros(n, 6)) +
                                 " do CUPOM FISCAL ELETRÔNICO - SAT"),
                               f(9, true), Qt::AlignCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(num, 6);
    y += 4.5;
    if (layout_ == lCancelamento) y = memo(b, y, "CANCELAMENTO", f(11, true));
    if (homologacao) {
      y = memo(b, y, "= T E S T E =", f(9, true));
      for (int i = 0; i < 3; ++i) y = memo(b, y, std::string(45, '>'), f(9));
      y += 1;
    }
    return y;
  }

  // With ImprimeQRCodeLateral the consumer is left to chaveEQr, which writes it beside the code.
  // Otherwise a sale without a document prints the block only if ImprimeCPFNaoInformado asks for
  // it.
  double consumidor(report::Band& b, double y) {
    const std::string doc = rtl::Trim(c_.Dest.CNPJCPF);
    if (d_.ImprimeQRCodeLateral || (doc.empty() && !d_.ImprimeCPFNaoInformado)) return y;
    y = linha(b, y);
    y = memo(b, y, "CPF/CNPJ Consumidor: " + (doc.empty() ? std::string("CONSUMIDOR NÃO IDENTIFICADO") : FormatarCNPJouCPF(doc)),
             f(9), Qt::AlignLeft | Qt::AlignTop);
    if (!rtl::Trim(c_.Dest.xNome).empty())
      y = memo(b, y, "Razão Social/Nome: " + c_.Dest.xNome, f(9), Qt::AlignLeft | Qt::AlignTop);
    return linha(b, y);
  }

  // The summarised layout leaves out the items, their heading and the footnote that explains the
  // heading's asterisk. Totals, payments, delivery address, remarks and key are common to both
  // layouts.
  double venda(report::Band& b, double y) {
    const bool resumido = layout_ == lResumido;
    y = consumidor(b, y);
    const QFont fi = f(9);
    if (!resumido) {
      y = memo(b, y, "#|COD|DESC|QTD|UN| VL UN R$|(VLTR R$)*| VL ITEM R$", fi);
      y = linha(b, y);
      for (const cfe::TDetCollectionItem& it : c_.Det) {
        const cfe::TProd& p = it.Prod;
        // The EAN replaces the internal code only when the option is on and the product has one.
        const std::string cod = d_.ImprimeCodigoEan && !rtl::Trim(p.cEAN).empty() ? rtl::Trim(p.cEAN) : rtl::Trim(p.cProd);
        const std::string trib = it.Imposto.vItem12741.isPositive() ? " (" + Moeda(it.Imposto.vItem12741) + ") " : "";
        const std::string qtd = d_.FormatarQuantidade(p.qCom.toDouble(), false);
        // Fuel takes three decimals regardless of the configured unit price mask.
        const std::string vu =
            rtl::FormatFloat(p.EhCombustivel ? ",0.000" : d_.CasasDecimais.mascaraValorUnitario(), p.vUnCom.toDouble());
        std::string texto = zeros(it.nItem, 3) + " " + cod + " " + rtl::Trim(p.xProd);
        if (!rtl::Trim(it.infAdProd).empty()) {
          std::string inf = it.infAdProd;
          // A semicolon in the additional information marks a line break.
          for (char& ch : inf)
            if (ch == ';') ch = '\n';
          texto += "-" + inf;
        }
        y = memo(b, y, texto, fi, Qt::AlignLeft | Qt::AlignTop);
        y = valor(b, y, "   " + qtd + " " + rtl::Trim(p.uCom) + " X " + vu + trib, Moeda(p.vProd), fi);
        // The amounts are tested as positive and the mask adds the sign, so a zero adjustment
        // takes no row.
        if (d_.ImprimeDescAcrescItem) {
          if (p.vDesc.isPositive()) y = valor(b, y, "desconto sobre item", mascara("-,0.00", p.vDesc), fi);
          if (p.vOutro.isPositive()) y = valor(b, y, "acréscimo sobre item", mascara("+,0.00", p.vOutro), fi);
          if (p.vRatDesc.isPositive()) y = valor(b, y, "rateio de desconto sobre subtotal", mascara("-,0.00", p.vRatDesc), fi);
          if (p.vRatAcr.isPositive()) y = valor(b, y, "rateio de acréscimo sobre subtotal", mascara("+,0.00", p.vRatAcr), fi);
        }
        if (it.Imposto.ISSQN.vDeducISSQN.isPositive()) {
          y = valor(b, y, "Dedução para ISSQN", mascara("-,0.00", it.Imposto.ISSQN.vDeducISSQN), fi);
          y = valor(b, y, "Base de cálculo ISSQN", Moeda(it.Imposto.ISSQN.vBC), fi);
        }
      }
      y += 1;
    }
    const cfe::TICMSTot& t = c_.Total.ICMSTot;
    // Net of surcharges and discounts: vOutro 2 and vDesc 5 give -3. The negative case is negated
    // before the "-" mask is applied, so the minus sign appears once.
    const rtl::Decimal dif = t.vOutro - t.vDesc;
    const cfe::TDescAcrEntr& sub = c_.Total.DescAcrEntr;
    // The gross total is printed only when some adjustment separates it from the final one; a
    // plain sale goes straight to TOTAL R$.
    if (!dif.isZero() || !sub.vDescSubtot.isZero() || !sub.vAcresSubtot.isZero())
      y = valor(b, y, "Total Bruto de Itens", Moeda(t.vProd), f(11));
    if (!dif.isZero())
      y = valor(b, y, "Total de descontos / acréscimos sobre item",
                dif.isNegative() ? mascara("-,0.00", -dif) : mascara("+,0.00", dif), f(11));
    if (sub.vDescSubtot.isPositive()) y = valor(b, y, "Desconto sobre subtotal", mascara("-,0.00", sub.vDescSubtot), f(11));
    if (sub.vAcresSubtot.isPositive()) y = valor(b, y, "Acréscimo sobre subtotal", mascara("+,0.00", sub.vAcresSubtot), f(11));
    y = valor(b, y, "TOTAL R$", Moeda(c_.Total.vCFe), f(13, true)) + 1;
    for (const cfe::TMPCollectionItem& mp : c_.Pagto.Itens) y = valor(b, y, CodigoMPToDescricao(mp.cMP), Moeda(mp.vMP), f(11));
    if (c_.Pagto.vTroco.isPositive()) y = valor(b, y, "Troco R$", Moeda(c_.Pagto.vTroco), f(13));
    y += 1;
    if (c_.Emit.cRegTrib == RTSimplesNacional)
      y = memo(b, y, "ICMS a ser recolhido conforme LC 123/2006 - Simples Nacional", fi, Qt::AlignLeft | Qt::AlignTop);
    for (const cfe::TobsFiscoCollectionItem& o : c_.obsFisco) y = memo(b, y, o.xCampo + "-" + o.xTexto, fi, Qt::AlignLeft | Qt::AlignTop);
    const cfe::TEntrega& en = c_.Entrega;
    // The state alone does not open the delivery block: it is not tested here and is printed only
    // after a city.
    if (!(rtl::Trim(en.xLgr).empty() && rtl::Trim(en.nro).empty() && rtl::Trim(en.xCpl).empty() &&
          rtl::Trim(en.xBairro).empty() && rtl::Trim(en.xMun).empty())) {
      std::string t2 = "ENDEREÇO DE ENTREGA: " + en.xLgr;
      if (!en.nro.empty()) t2 += ", " + en.nro;
      if (!en.xCpl.empty()) t2 += " " + en.xCpl;
      if (!en.xBairro.empty()) t2 += " " + en.xBairro;
      if (!en.xMun.empty()) t2 += " " + en.xMun + "-" + en.UF;
      y = memo(b, y + 1, t2, fi, Qt::AlignLeft | Qt::AlignTop);
    }
    const bool lei = c_.Total.vCFeLei12741.isPositive();
    // The remarks open for the issuer's free text or, with the option on, for a positive tax
    // amount. If the free text is empty, memo skips it and the tax row follows the heading
    // directly.
    if (!c_.InfAdic.infCpl.empty() || (d_.ImprimeMsgOlhoNoImposto && lei)) {
      y = memo(b, y + 1, "OBSERVAÇÕES DO CONTRIBUINTE", f(9, true), Qt::AlignLeft | Qt::AlignTop);
      std::string cpl = c_.InfAdic.infCpl;
      for (char& ch : cpl)
        if (ch == ';') ch = '\n';
      y = memo(b, y, cpl, f(9, true), Qt::AlignLeft | Qt::AlignTop);
      if (lei)
        y = valor(b, y, "Valor aproximado dos Tributos deste Cupom (Conforme Lei Fed. 12.741/2012)",
                  Moeda(c_.Total.vCFeLei12741), f(9, true));
      if (!resumido) y = memo(b, y, "* Valor Aproximado dos Tributos dos Itens", fi, Qt::AlignLeft | Qt::AlignTop);
    }
    y = chaveEQr(b, y, c_.infCFe.ID, c_.ide.nserieSAT, c_.ide.dhEmi, c_.Total.vCFe, c_.Dest.CNPJCPF,
                 c_.ide.assinaturaQRCODE, true);
    y = memo(b, y, d_.Sistema, f(9));
    return memo(b, y, d_.Site, f(9));
  }

  // Prints serial number, date, key, bar codes and QR code for one document. The values come as
  // parameters because the sale and the cancellation keep them in different places, and the
  // cancellation layout calls this once for each.
  double chaveEQr(report::Band& b, double y, const std::string& id, int serie, const rtl::DateTime& dh,
                  const rtl::Decimal& v, const std::string& doc, const std::string& assinatura, bool consumidorAoLado) {
    // The bar codes take digits only, so the letters before the key in the id are dropped.
    const std::string digitos = SomenteDigitos(id);
    y = memo(b, y + 1, "SAT N°: " + rtl::FormatFloat("000,000,000", serie) + "   " +
                           rtl::FormatDateTime("dd/mm/yyyy - hh:nn:ss", dh),
             f(9, true));
    y = memo(b, y, FormatarChaveAcesso(digitos), f(9));
    const double hb = U(26);
    // Code 128 C packs digits in pairs, so each half needs an even count: a 44-digit key splits
    // into 22 and 22. A key of 22 digits or fewer gets no second bar code.
    b.addBarcode({2, y + 0.5, W_ - 4, hb}, report::Symbology::Code128C, digitos.substr(0, std::min<std::size_t>(22, digitos.size())))
        .name = "chave1";
    y += hb + 1;
    if (digitos.size() > 22) {
      b.addBarcode({2, y, W_ - 4, hb}, report::Symbology::Code128C, digitos.substr(22)).name = "chave2";
      y += hb + 1;
    }
    y += U(9);
    if (d_.ImprimeQRCode) {
      const std::string qr = CalcularConteudoQRCode(digitos, dh, v, doc, assinatura);
      const double lado = U(135);
      // Beside the texts the code stays inside the left half and the texts start at W_ / 2, so the
      // square may shrink below its usual side on a narrow roll.
      if (d_.ImprimeQRCodeLateral) {
        // A blank strip between the code and the texts beside it: its quiet zone.
        const double ladoQr = std::min(lado, W_ / 2 - U(7));
        b.addBarcode({0, y, ladoQr, ladoQr}, report::Symbology::QRCode, qr).name = "qrcode";
        // The texts on the right run on their own cursor; y keeps marking the top of the code
        // until both heights are compared.
        double yl = y;
        if (consumidorAoLado) {
          std::string nome = rtl::Trim(c_.Dest.xNome);
          const std::string cpf = rtl::Trim(c_.Dest.CNPJCPF);
          // The fallback applies only when name and document are both missing. With both present
          // the line reads document, dash, name; with the document alone the dash is left out.
          if (nome.empty() && d_.ImprimeCPFNaoInformado && cpf.empty()) nome = "CONSUMIDOR NÃO IDENTIFICADO";
          if (!cpf.empty()) nome = FormatarCNPJouCPF(cpf) + (nome.empty() ? "" : " - " + nome);
          if (!nome.empty()) {
            yl = memo(b, yl, "Consumidor", f(11, true), Qt::AlignLeft | Qt::AlignTop, W_ / 2, W_ / 2);
            yl = memo(b, yl, nome, f(9), Qt::AlignLeft | Qt::AlignTop, W_ / 2, W_ / 2);
          }
        }
        yl = memo(b, yl, "N° Série SAT " + rtl::FormatFloat("000,000,000", serie), f(9, true), Qt::AlignLeft | Qt::AlignTop,
                  W_ / 2, W_ / 2);
        yl = memo(b, yl, rtl::FormatDateTime("dd/mm/yyyy - hh:nn:ss", dh), f(9), Qt::AlignLeft | Qt::AlignTop, W_ / 2, W_ / 2);
        yl = memo(b, yl, d_.MsgAppQRCode, f(7), Qt::AlignLeft | Qt::AlignTop, W_ / 2, W_ / 2);
        // The next piece starts below the taller of the two columns.
        y = std::max(y + ladoQr, yl) + 1;
      } else {
        b.addBarcode({(W_ - lado) / 2, y, lado, lado}, report::Symbology::QRCode, qr).name = "qrcode";
        y += lado + 1;
        y = linha(b, y);
        y = memo(b, y, d_.MsgAppQRCode, f(9));
      }
    }
    return y;
  }

  // Prints the cancelled sale from c_ first and then the cancellation document from k_, each with
  // its own key and QR code.
  double cancelamento(report::Band& b, double y) {
    y = memo(b, y, "DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO", f(9, true));
    const std::string doc = rtl::Trim(c_.Dest.CNPJCPF);
    y = memo(b, y + 1, "CPF/CNPJ Consumidor: " + (doc.empty() ? std::string("CONSUMIDOR NÃO IDENTIFICADO") : FormatarCNPJouCPF(doc)),
             f(9), Qt::AlignLeft | Qt::AlignTop);
    y = valor(b, y, "TOTAL R$   ", Moeda(c_.Total.vCFe), f(11, true));
    y = chaveEQr(b, y, c_.infCFe.ID, c_.ide.nserieSAT, c_.ide.dhEmi, c_.Total.vCFe, c_.Dest.CNPJCPF,
                 c_.ide.assinaturaQRCODE, true);
    y = linha(b, y);
    y = memo(b, y, "DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO", f(8, true));
    // The cancellation keeps its issue date in infCFe, not in ide as the sale does. The last
    // argument is false because the consumer was already printed with the sale.
    y = chaveEQr(b, y, k_->infCFe.ID, k_->ide.nserieSAT, k_->infCFe.dhEmi, k_->vCFe, k_->DestCNPJCPF,
                 k_->ide.assinaturaQRCODE, false);
    y = memo(b, y, d_.Sistema, f(9));
    return memo(b, y, d_.Site, f(9));
  }

  const TRUDaSATExtratoFortes& d_;
  const cfe::TCFe& c_;
  const cfe::canc::TCFeCanc* k_;
  TRUDaSATExtratoLayOut layout_;
  // Replaced by montar before anything is drawn.
  double W_ = 76;
};

}  // namespace

// These margins go to the page unconverted, in millimetres, unlike LarguraBobina.
TRUDaSATExtratoFortes::TRUDaSATExtratoFortes() {
  MargemInferior = 4;
  MargemSuperior = 2;
  MargemEsquerda = 2;
  MargemDireita = 2;
}

// Reads the sale, cancellation and layout left by Preparar, so one of the entry points must have
// run before.
report::Document TRUDaSATExtratoFortes::Documento() const {
  if (!CFe) throw std::runtime_error("Nenhum CF-e para imprimir");
  return Extrato(*this, *CFe, CFeCanc, LayOut).montar();
}

report::Document TRUDaSATExtratoFortes::Documento(const cfe::TCFe& cfe, const cfe::canc::TCFeCanc* canc,
                                                  TRUDaSATExtratoLayOut layout) {
  Preparar(&cfe, canc, layout);
  return Documento();
}

// A given stream takes precedence over Filtro. Without one, fiNenhum leads to preview or printer,
// and the other filters write a file whose name ends up in arquivoPDF_.
void TRUDaSATExtratoFortes::Executar(QIODevice* stream) {
  report::Document doc = Documento();
  if (stream) {
    GravarPDF(doc, *stream);
    return;
  }
  if (Filtro == fiNenhum) {
    MostrarOuImprimir(std::move(doc), *this, doc.title);
    return;
  }
  // Cleared before writing, so a failure below does not leave the name of an earlier file.
  arquivoPDF_.clear();
  // A given name serves one print: it is copied and then cleared, so the next extract falls back
  // to its own title.
  std::string nome = NomeDocumento().empty() ? doc.title.toStdString() : NomeDocumento();
  LimparNomeDocumento();
  if (ExtrairPasta(nome).empty()) nome = IncluirSeparador(PathPDF()) + nome;
  // The extension follows the filter, not the given name: "venda.pdf" under fiHTML becomes
  // "venda.html".
  const std::string ext = ExtrairExtensao(nome);
  // The title's key groups hold no dot, so an extension is a real one.
  nome = nome.substr(0, nome.size() - ext.size()) + (Filtro == fiHTML ? ".html" : ".pdf");
  if (Filtro == fiPDF) {
    arquivoPDF_ = GravarPDF(doc, *this, nome);
    return;
  }
  // The HTML route uses the PDF filter only to get the adjusted file name.
  report::PdfFilter filtro;
  TDFeReportFortes::AjustarFiltroPDF(filtro, *this, nome);
  if (!report::saveAs(doc, filtro.fileName)) throw std::runtime_error("Erro ao gerar HTML: " + nome);
  arquivoPDF_ = filtro.fileName.toStdString();
}

void TRUDaSATExtratoFortes::ImprimirExtrato(const cfe::TCFe* cfe) {
  Preparar(cfe, nullptr, lCompleto);
  Executar(nullptr);
}
void TRUDaSATExtratoFortes::ImprimirExtratoResumido(const cfe::TCFe* cfe) {
  Preparar(cfe, nullptr, lResumido);
  Executar(nullptr);
}
void TRUDaSATExtratoFortes::ImprimirExtratoCancelamento(const cfe::TCFe* cfe, const cfe::canc::TCFeCanc* canc) {
  Preparar(cfe, canc, lCancelamento);
  Executar(nullptr);
}
// The null test comes before Preparar. Executar(nullptr) would otherwise take the printer or file
// route instead of reporting the missing stream.
void TRUDaSATExtratoFortes::ImprimirExtrato(QIODevice* stream, const cfe::TCFe* cfe) {
  if (!stream) throw std::runtime_error("AStream precisa estar definido");
  Preparar(cfe, nullptr, lCompleto);
  Executar(stream);
}
void TRUDaSATExtratoFortes::ImprimirExtratoResumido(QIODevice* stream, const cfe::TCFe* cfe) {
  if (!stream) throw std::runtime_error("AStream precisa estar definido");
  Preparar(cfe, nullptr, lResumido);
  Executar(stream);
}
void TRUDaSATExtratoFortes::ImprimirExtratoCancelamento(QIODevice* stream, const cfe::TCFe* cfe,
                                                        const cfe::canc::TCFeCanc* canc) {
  if (!stream) throw std::runtime_error("AStream precisa estar definido");
  Preparar(cfe, canc, lCancelamento);
  Executar(stream);
}

}  // namespace fiscal
