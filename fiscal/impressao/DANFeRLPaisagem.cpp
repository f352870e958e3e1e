// The DANFE on A4 landscape: the receipt stub as a column of upright texts beside the
// first page (left, or right when the stub goes to the foot), the issuer header with the
// key barcode on every page, boxes with their titles written sideways at their left,
// five instalments or payments a row, the items with their substitution-tax columns,
// and the additional data at the foot of the first page, continued after the items.
// From the second page on the stub is gone and the header and the items take its width.

#include <algorithm>
#include <cmath>
#include <functional>

#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversaoNFe.h"
#include "fiscal/codes/fscConversaoPagamento.h"
#include "fiscal/impressao/DANFeRLComum.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Caixa;
using form::Q;
using form::Texto;
using form::U;

namespace {

// Three rows of the five columns that `grade` lays out. dadosAdicionais() passes the same number
// to TextoDadosAdicionais() for instalments and payments, so the text takes over exactly where the
// boxes stop: with 18 instalments the box holds 1 to 15 and the text 16 to 18. Two different
// numbers would lose entries or print them twice.
constexpr std::size_t kCelulasNoQuadro = 15;  // instalments and payments: three rows of five
constexpr double kLado = 5.5;                 // width of a box's sideways title, mm

// The index into `Det` of the item being printed. The record callback of the main section writes
// it and the callback of the sub-detail reads it, so the information row belongs to the item just
// above it.
struct Estado {
  std::size_t item = 0;
};

// One horizontal placement of the header, item heading and item rows: the first page's
// (beside the stub) or the following pages' (the whole width).
struct Faixa {
  // Left edge and width in mm. `elementos` holds plain pointers into the bands' element lists; the
  // bands own the elements, so an element must stay in its band for as long as the report is in
  // use.
  double x0 = 0, W = 0;
  std::vector<report::Element*> elementos;
};

// Builds the landscape report. The page header, the item heading, the item rows, the information
// rows and the continuation are each laid out twice in the same band, once for `primeira_` and
// once for `seguintes_`, and the second set starts hidden. When the header of page 2 is about to
// print, trocar() swaps the visibility of both sets, which changes the placement in those bands at
// once. The title band and the page footer exist in the first placement only.
class Paisagem : danfe::FormularioDANFe {
 public:
  // The report keeps references to both arguments and the print callbacks read them, so they must
  // outlive the call of montar().
  Paisagem(const TRUDaNFeDANFeRL& d, const TNFe& nfe, bool pdf)
      : FormularioDANFe(d, nfe, pdf), fLado_(form::Fonte(fam_, 5.5, true)) {}

  // The order matters. preparar() comes first because the widths need its margins and the boxes
  // need the status and the key; the two placements come before the bands that are laid out in
  // them; prepare() comes last because it runs the callbacks, which need the finished bands. One
  // object serves for one call, as elements and the page count add up in it.
  report::Document montar() {
    preparar(report::PageSetup{297, 210});
    Wt_ = r_.page.width - r_.page.marginLeft - r_.page.marginRight;
    Ht_ = r_.page.height - r_.page.marginTop - r_.page.marginBottom;
    canhoto_ = !d_.FormularioContinuoAtivo();
    // The stub's 57 units plus a gap of 16 for the dividing line. canhoto() repeats both numbers,
    // so they must change together or the stub and its line leave the room kept for them here.
    const double wCanhoto = U(57) + U(16);
    rodape_ = d_.PosCanhoto == prRodape;
    // The first page loses the stub's width in either case; only the left edge differs. With the
    // stub at the left the boxes start after it, with `prRodape` they start at 0 and the stub
    // follows at their right.
    primeira_ = {rodape_ ? 0 : wCanhoto, Wt_ - wCanhoto, {}};
    seguintes_ = {0, Wt_, {}};
    cabecalho();
    quadros();
    itens();
    dadosAdicionais();
    return r_.prepare();
  }

 private:
  static QRectF R(double x, double y, double w, double h) { return {x, y, w, h}; }

  // The elements added to `b` since `antes` belong to `f`'s placement.
  static void marcar(report::Band& b, std::size_t antes, Faixa& f) {
    // Called with the element count taken before a group was added, so it collects the group by
    // index. Elements added to a band without this call stay out of the swap and would print in
    // both placements.
    for (std::size_t i = antes; i < b.elements.size(); ++i) f.elementos.push_back(b.elements[i].get());
  }
  // From the second page on, the first page's placement gives way to the full width.
  void trocar() {
    // Runs once, at the start of page 2. Visibility stays as set here, so the pages after it need
    // no further change.
    for (report::Element* e : primeira_.elementos) e->visible = false;
    for (report::Element* e : seguintes_.elementos) e->visible = true;
  }
  // The second placement's elements are visible when created. Each of the bands laid out twice
  // therefore calls this again after marking its elements; hiding those of the earlier bands a
  // second time does no harm.
  static void esconder(const Faixa& f) {
    for (report::Element* e : f.elementos) e->visible = false;
  }

  // A box's title written sideways (reading upwards) in a framed strip at its left.
  // The font is made smaller when the title's longest line is longer than the strip.
  void lado(report::Band& b, double x, double y, double h, const QString& titulo) {
    // The strip is as tall as the boxes beside it, so callers pass the summed height of their
    // rows, such as three times `alt_` for the recipient.
    b.addFrame(R(x, y, kLado, h));
    report::Label& l = b.addRotatedLabel(R(x + 0.2, y + 0.3, kLado - 0.4, h - 0.6), titulo, 90);
    l.font = fLado_;
    // The text runs along the strip, so its length is held against the height of the label, not
    // its width. A title of two lines needs only the room of its longer line.
    double precisa = 0;
    for (const QString& linha : titulo.split(QLatin1Char('\n')))
      precisa = std::max(precisa, report::Label::textWidth(linha, l.font));
    // Scales the font by the ratio of room to need, with 3% to spare. In a strip for two 7 mm rows
    // the label is 13.4 mm long; a line needing 16.75 mm gives 5.5 * 0.8 * 0.97, about 4.27
    // points.
    if (precisa > l.rect.height()) l.font.setPointSizeF(l.font.pointSizeF() * l.rect.height() / precisa * 0.97);
  }

  // Lays one row of titled boxes from `x`. Each entry is a share of `W`, a title and a value;
  // shares that add up to 1 fill the row. Returns the bottom of the row, which callers use as the
  // top of the next.
  double linhaCaixas(report::Band& b, double x, double y, double W,
                     const std::vector<std::tuple<double, QString, QString>>& cols,
                     Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) {
    for (const auto& [w, t, v] : cols) {
      // Caixa() gives back the value's label, so the narrowing for a PDF touches the text and not
      // the frame. Right-aligned and centred values keep their width.
      danfe::MenosLarguraPDF(Caixa(b, R(x, y, W * w, alt_), t, v, fTitulo_, fValor_, al), difPDF_);
      x += W * w;
    }
    return y + alt_;
  }

  // ---- header: stub (first page) and the issuer, title and key boxes -------------------------
  void cabecalho() {
    // The stub is added before the first marcar() and so belongs to the first placement: it
    // disappears together with it on page 2. The second call of caixasDoCabecalho() repeats the
    // boxes without a stub.
    report::Band& h = r_.band(report::BandKind::PageHeader, 10);
    std::size_t antes = h.elements.size();
    canhoto(h);
    // One height serves both placements, since it comes from `hEmit` and two rows of `alt_` and
    // not from the width.
    const double alto = caixasDoCabecalho(h, primeira_);
    marcar(h, antes, primeira_);
    antes = h.elements.size();
    caixasDoCabecalho(h, seguintes_);
    marcar(h, antes, seguintes_);
    esconder(seguintes_);
    h.height = alto + 1;
    report::Report* rel = &r_;
    // The callback works on this object and its report, which is why montar() prepares the
    // document while the object still exists.
    h.beforePrint = [this, rel](report::Band&, bool&) {
      if (novaPagina() == 2) {
        trocar();
        // The footer is looked up when the page prints, because dadosAdicionais() creates it after
        // this callback is set. Hiding it from page 2 on leaves its room to the items.
        if (rel->pageFooter) rel->pageFooter->visible = false;
      }
    };
  }

  // The stub: the note's number at its top, then the sentence (and summary), the
  // receipt date and the receiver's signature, all upright; a dotted line parts it from
  // the page.
  void canhoto(report::Band& h) {
    // With the stub at the right, its left edge is the first placement's width plus the gap, so it
    // ends exactly at the printable width: (Wt_ - 57 - 16 units) + 16 + 57.
    const double wCan = U(57), wDiv = U(16);
    const double xs = rodape_ ? primeira_.W + wDiv : 0;
    const double xDiv = rodape_ ? primeira_.W + wDiv / 2 : wCan + wDiv / 2;
    report::Line& div = h.addVLine(xDiv, 0, Ht_, 0.2);
    div.style = Qt::DotLine;
    // On the continuous form the dividing line is still drawn and the stub's room is kept, but its
    // frames and texts are left out.
    if (!canhoto_) return;
    const double hNum = 30;
    h.addFrame(R(xs, 0, wCan, Ht_));
    h.addHLine(hNum, xs, xs + wCan);
    // The texts are turned by 90 degrees, so the width of the rectangle is the height of the line
    // and its height is the room for the text. Lines that follow one another therefore step in x,
    // as the three of the number box do at 0.5, 5.5 and 10 mm.
    auto vertical = [&](const QRectF& r, const QString& t, const QFont& f, Qt::Alignment al) {
      report::Label& l = h.addRotatedLabel(r, t, 90);
      l.font = f;
      l.align = al;
      return &l;
    };
    const auto centro = Qt::AlignCenter;
    vertical(R(xs + 0.5, 1, 5, hNum - 2), QStringLiteral("NF-e"), form::Fonte(fam_, 10, true), centro);
    vertical(R(xs + 5.5, 1, 4.5, hNum - 2), Q("Nº " + danfe::NumeroNota(n_.Ide.nNF)), form::Fonte(fam_, 8, true), centro);
    vertical(R(xs + 10, 1, 4.5, hNum - 2), Q("SÉRIE " + danfe::SerieNota(n_.Ide.serie)), form::Fonte(fam_, 8, true),
             centro);
    // The line that closes the sentence's column moves from 15 to 25 units when the summary
    // prints, since the summary takes a second text line beside the sentence, 3 mm further right.
    const double xLinha = xs + U(d_.ExibeResumoCanhoto ? 25 : 15);
    h.addVLine(xLinha, hNum, Ht_);
    std::string frase = "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";
    // Puts the issuer's name in place of the marker. The literal above must keep its `%s`, because
    // the result of find() goes into replace() unchecked.
    frase.replace(frase.find("%s"), 2, n_.Emit.xNome);
    const auto esq = Qt::AlignLeft | Qt::AlignVCenter;
    vertical(R(xs + 0.3, hNum + 1, 3, Ht_ - hNum - 2), Q(frase), fTitulo_, esq);
    // A text set by the user replaces the whole summary; otherwise it is made of the emission
    // date, the addressee and the note's total.
    if (d_.ExibeResumoCanhoto) {
      const std::string resumo = !d_.TextoResumoCanhoto.empty()
                                     ? d_.TextoResumoCanhoto
                                     : "EMISSÃO: " + DataBR(n_.Ide.dEmi) + "  -  " + "DEST. / REM.: " + n_.Dest.xNome +
                                           "  -  " + "VALOR TOTAL: R$ " + Moeda(n_.Total.ICMSTot.vNF);
      vertical(R(xs + 3.3, hNum + 1, 3, Ht_ - hNum - 2), Q(resumo), fTitulo_, esq);
    }
    // The texts read from the bottom up, so the lowest 45 mm come first for the reader and hold
    // the receipt date; the signature takes the rest up to the number box. With a height of 190 mm
    // the date runs from 145 to 190 and the signature from 30 to 145.
    const double yData = Ht_ - 45;
    h.addHLine(yData, xLinha, xs + wCan);
    const auto topo = Qt::AlignLeft | Qt::AlignTop;
    vertical(R(xLinha + U(3), yData + 1, xs + wCan - xLinha - U(3), Ht_ - yData - 2),
             QStringLiteral("DATA DE RECEBIMENTO"), fTitulo_, topo);
    vertical(R(xLinha + U(3), hNum + 1, xs + wCan - xLinha - U(3), yData - hNum - 2),
             QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), fTitulo_, topo);
  }

  // The address is one paragraph and the memo wraps it; the phone starts a new line, and the site
  // and the e-mail get a line of their own only when they are set.
  std::string enderecoEmitente() const {
    const TEndereco& e = n_.Emit.EnderEmit;
    std::string r = danfe::EnderecoLinha(e.xLgr, e.nro, e.xCpl, " ") + " - " + rtl::Trim(e.xBairro) +
                    " CEP:" + FormatarCEP(e.CEP) + " - " + e.xMun + " - " + e.UF;
    r += "\nTEL: " + FormatarFone(e.fone);
    if (!d_.Site.empty()) r += "\n" + d_.Site;
    if (!d_.Email.empty()) r += "\n" + d_.Email;
    return r;
  }

  // The issuer, title and key boxes and the two rows under them in `f`'s placement;
  // returns their height.
  double caixasDoCabecalho(report::Band& h, const Faixa& f) {
    // Called once for each placement. Widths are shares of `W`, while heights and vertical
    // positions are fixed, so both placements line up with the same band height.
    const double x0 = f.x0, W = f.W;
    const bool continuo = d_.FormularioContinuoAtivo();
    const double hEmit = U(128);
    const double wEmit = W * 0.36, wTit = W * 0.15, xTit = x0 + wEmit, xChave = xTit + wTit, wChave = W - wEmit - wTit;
    // On the continuous form the frames, the fixed titles, the logo and the issuer's texts are
    // skipped. The note's own data below, such as type, number, series, page and key, print in
    // both cases at the same positions.
    if (!continuo) {
      h.addFrame(R(x0, 0, wEmit, hEmit));
      Texto(h, R(x0 + 1, 0.5, wEmit - 2, 3), QStringLiteral("IDENTIFICAÇAO DO EMITENTE"), fTitulo_, Qt::AlignCenter);
      report::Image& logo = h.addImage(R(x0 + 1, 4, U(90), U(90)));
      // Without a loaded picture the image is hidden and the name and address start 1 mm from the
      // box's edge instead of beside the logo. The expanded logo also depends on this, so a
      // missing picture falls back to the issuer's texts.
      const bool temLogo = TDFeReportFortes::CarregarLogo(logo, d_.Logo);
      if (!temLogo) logo.visible = false;
      if (d_.ExpandeLogoMarca && temLogo) {
        // The expanded logo takes the room of the name and address, which are then not printed,
        // and is never wider than the box less 1 mm on each side.
        logo.rect = R(x0 + 1, 4, std::min(U(450), wEmit - 2), hEmit - 5);
        TDFeReportFortes::AjustarLogo(logo, d_.ExpandeLogoMarcaConfig);
      } else {
        const double xNome = x0 + (temLogo ? U(95) : 1);
        const double wNome = x0 + wEmit - 1 - xNome;
        Texto(h, R(xNome, 4, wNome, 6), Q(d_.ManterNomeImpresso(n_.Emit.xNome, n_.Emit.xFant)),
              form::Fonte(fam_, d_.Fonte.TamanhoFonteRazaoSocial * 1.1, true), Qt::AlignCenter);
        // Stretching is off so that a long address cannot push beyond the issuer box, whose height
        // is fixed. A font size of zero or less counts as 7, which prints at 6.3 points after the
        // factor 0.9.
        form::Memo(h, R(xNome, 11, wNome, hEmit - 11 - U(15)), Q(enderecoEmitente()),
                   form::Fonte(fam_, (d_.Fonte.TamanhoFonteEndereco > 0 ? d_.Fonte.TamanhoFonteEndereco : 7) * 0.9),
                   Qt::AlignHCenter | Qt::AlignTop)
            .autoStretch = false;
      }
      h.addFrame(R(xTit, 0, wTit, hEmit));
      Texto(h, R(xTit, 1, wTit, 6), QStringLiteral("DANFE"), form::Fonte(fam_, 13, true), Qt::AlignCenter);
      Texto(h, R(xTit, 7, wTit, 3), QStringLiteral("DOCUMENTO AUXILIAR DA"), form::Fonte(fam_, 6.5, true),
            Qt::AlignCenter);
      Texto(h, R(xTit, 10, wTit, 3), QStringLiteral("NOTA FISCAL ELETRÔNICA"), form::Fonte(fam_, 6.5, true),
            Qt::AlignCenter);
      Texto(h, R(xTit + 2, 14, wTit * 0.6, 3), QStringLiteral("0 - ENTRADA"), fTitulo_);
      Texto(h, R(xTit + 2, 17, wTit * 0.6, 3), QStringLiteral("1 - SAÍDA"), fTitulo_);
      h.addFrame(R(xTit + wTit * 0.7, 14, 6, 6));
      h.addFrame(R(xChave, 0, wChave, hEmit));
    }
    // Any type other than `tnSaida` prints 0. The rectangle is the same as that of the small frame
    // above, so both must move together.
    Texto(h, R(xTit + wTit * 0.7, 14, 6, 6), QString::number(n_.Ide.tpNF == tnSaida ? 1 : 0),
          form::Fonte(fam_, 11, true), Qt::AlignCenter);
    Texto(h, R(xTit, 21, wTit, 4), Q("Nº " + danfe::NumeroNota(n_.Ide.nNF)), form::Fonte(fam_, 9, true), Qt::AlignCenter);
    Texto(h, R(xTit, 25, wTit, 4), Q("SÉRIE " + danfe::SerieNota(n_.Ide.serie)), form::Fonte(fam_, 9, true),
          Qt::AlignCenter);
    h.addPageNumber(R(xTit, 29, wTit, 4), QStringLiteral("FL. %1/%2"), 8, Qt::AlignCenter).font = form::Fonte(fam_, 8);
    // Key box: the barcode always, the status text over the lower part.
    form::BarrasChave(h, R(xChave + 3, 1, wChave - 6, 10), chave_).name = "barras_chave";
    if (!continuo) Texto(h, R(xChave + 1, 11.5, wChave - 2, 2.6), QStringLiteral("CHAVE DE ACESSO"), fTitulo_);
    report::Label& lChave = Texto(h, R(xChave + 1, 14, wChave - 2, 4), Q(FormatarChaveAcesso(chave_)),
                                  form::Fonte(fam_, 8, true), Qt::AlignCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(lChave, 5);
    const danfe::ProtocoloDANFe prot = danfe::Protocolo(d_, n_);
    if (!prot.chaveContingencia.empty())
      form::BarrasChave(h, R(xChave + 3, 19, wChave - 6, 8), prot.chaveContingencia).name = "barras_contingencia";
    if (prot.consulta) {
      Texto(h, R(xChave + 1, 19, wChave - 2, 3), QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
            form::Fonte(fam_, 6.5), Qt::AlignCenter);
      Texto(h, R(xChave + 1, 22, wChave - 2, 3),
            prot.consultaSefaz ? QStringLiteral("www.nfe.fazenda.gov.br/portal ou no site da Sefaz Autorizadora")
                               : QStringLiteral("www.nfe.fazenda.gov.br/portal"),
            form::Fonte(fam_, 6.5), Qt::AlignCenter);
    }
    // The status text starts 7 mm above the bottom of the key box. Its position hangs on `hEmit`,
    // so a change of that height moves it along.
    if (!status_.texto.empty())
      Texto(h, R(xChave + 1, hEmit - 7, wChave - 2, 6.5), Q(status_.texto), form::Fonte(fam_, 12, true),
            Qt::AlignCenter, Qt::red);
    double y = hEmit;
    const bool protocolo = status_.protocolo;
    // The result is not used here because the protocol box still belongs to the same row; `y`
    // moves on after it. That box is drawn on its own since it is centred, and it stays framed but
    // empty when the status allows no protocol.
    linhaCaixas(h, x0, y, W, {{0.6, "NATUREZA DE OPERAÇÃO", Q(n_.Ide.natOp)}});
    Caixa(h, R(x0 + W * 0.6, y, W * 0.4, alt_), protocolo ? Q(prot.titulo) : QString(),
          protocolo ? Q(prot.valor) : QString(), fTitulo_, fValor_, Qt::AlignCenter);
    y += alt_;
    y = linhaCaixas(h, x0, y, W,
                    {{1.0 / 3, "INSCRIÇÃO ESTADUAL", Q(n_.Emit.IE)},
                     {1.0 / 3, "INSCRIÇÃO ESTADUAL DO SUBST. TRIB.", Q(n_.Emit.IEST)},
                     {1.0 / 3, "CNPJ", Q(FormatarCNPJouCPF(n_.Emit.CNPJCPF))}});
    return y;
  }

  // ---- first-page boxes ---------------------------------------------------------------------
  void quadros() {
    // Every section below takes the current `y` and returns where the next one starts, with a gap
    // of 1 mm after what it drew. A section that does not print returns `y` unchanged and so
    // leaves no hole, and the band's height is simply the last `y`.
    report::Band& t = r_.band(report::BandKind::Title, 10);
    const double x0 = primeira_.x0, xb = x0 + kLado, Wb = primeira_.W - kLado;
    double y = 0;
    // Recipient.
    const TDest& de = n_.Dest;
    // Layouts below 3.0 carry the exit time in a field of its own, later ones in the date field.
    // The date box further down reads `dSaiEnt` in both cases.
    const rtl::DateTime saida = n_.infNFe.Versao() < 3.0 ? n_.Ide.hSaiEnt : n_.Ide.dSaiEnt;
    std::string hora;
    // A time of zero counts as not given and leaves the box empty, so an exit at exactly midnight
    // prints no hour either.
    if (!(saida.time == rtl::Time{})) hora = rtl::FormatDateTime("hh:nn:ss", saida);
    // A foreign identification goes before the CNPJ/CPF and prints as stored, without formatting.
    const std::string docDest = !de.idEstrangeiro.empty() ? de.idEstrangeiro : FormatarCNPJouCPF(de.CNPJCPF);
    lado(t, x0, y, 3 * alt_, QStringLiteral("DESTINATÁRIO\n/ REMETENTE"));
    double yy = linhaCaixas(t, xb, y, Wb,
                            {{0.55, "NOME / RAZÃO SOCIAL", Q(de.xNome)},
                             {0.25, "CNPJ / CPF", Q(docDest)},
                             {0.2, "DATA DA EMISSÃO", Q(DataBR(n_.Ide.dEmi))}});
    yy = linhaCaixas(t, xb, yy, Wb,
                     {{0.45, "ENDEREÇO", Q(danfe::EnderecoLinha(de.EnderDest.xLgr, de.EnderDest.nro, de.EnderDest.xCpl, " "))},
                      {0.23, "BAIRRO / DISTRITO", Q(de.EnderDest.xBairro)},
                      {0.12, "CEP", Q(FormatarCEP(de.EnderDest.CEP))},
                      {0.2, "DATA SAÍDA / ENTRADA", Q(DataBR(n_.Ide.dSaiEnt))}});
    y = linhaCaixas(t, xb, yy, Wb,
                    {{0.35, "MUNICÍPIO", Q(de.EnderDest.xMun)},
                     {0.2, "FONE / FAX", Q(FormatarFone(de.EnderDest.fone))},
                     {0.05, "UF", Q(de.EnderDest.UF)},
                     {0.2, "INSCRIÇÃO ESTADUAL", Q(de.IE)},
                     {0.2, "HORA DA SAÍDA", Q(hora)}}) + 1;
    y = local(t, y, n_.Retirada, QStringLiteral("INFORMAÇÕES\nDE RETIRADA"));
    y = local(t, y, n_.Entrega, QStringLiteral("INFORMAÇÕES\nDE ENTREGA"));
    y = fatura(t, y);
    // `grade` knows nothing of instalments: it gets the count, the captions and a function that
    // returns the texts of entry `i`, in the order of the captions. The payments below use it in
    // the same way with two captions.
    y = grade(t, y, n_.Cobr.Dup.Count(), QStringLiteral("DUPLICATA"), QStringLiteral("DUPL"),
              {"Nº DUPLICATA", "VENC.", "VALOR"}, [this](std::size_t i) {
                const TDupCollectionItem& d = n_.Cobr.Dup[i];
                return std::vector<QString>{Q(d.nDup), Q(DataBR(d.dVenc)), Q(Moeda(d.vDup))};
              });
    if (d_.ExibeCampoDePagamento == eipQuadro)
      y = grade(t, y, n_.pag.Count(), QStringLiteral("PAGAMENTO"), QStringLiteral("PAGT"), {"DESCRIÇÃO", "VALOR"},
                [this](std::size_t i) {
                  const TpagCollectionItem& p = n_.pag[i];
                  return std::vector<QString>{Q(FormaPagamentoToDescricao(p.tPag, p.xPag).substr(0, 22)), Q(Moeda(p.vPag))};
                });
    y = impostos(t, y);
    y = transporte(t, y);
    t.height = y;
  }

  double local(report::Band& t, double y, const TLocal& l, const QString& titulo) {
    // The street decides whether the place prints at all: without it the other fields are ignored
    // and the box takes no room.
    if (l.xLgr.empty()) return y;
    const double xb = primeira_.x0 + kLado, Wb = primeira_.W - kLado;
    lado(t, primeira_.x0, y, 2 * alt_, titulo);
    const double yy = linhaCaixas(t, xb, y, Wb,
                                  {{0.5, "NOME / RAZÃO SOCIAL", Q(l.xNome)},
                                   {0.2, "CNPJ / CPF", Q(FormatarCNPJouCPF(l.CNPJCPF))},
                                   {0.15, "INSCRIÇÃO ESTADUAL", Q(l.IE)},
                                   {0.15, "TELEFONE / FAX", Q(FormatarFone(l.fone))}});
    return linhaCaixas(t, xb, yy, Wb,
                       {{0.45, "ENDEREÇO", Q(danfe::EnderecoLinha(l.xLgr, l.nro, l.xCpl, " - "))},
                        {0.2, "BAIRRO / DISTRITO", Q(l.xBairro)},
                        {0.1, "CEP", Q(FormatarCEP(l.CEP))},
                        {0.2, "MUNICÍPIO", Q(l.xMun)},
                        {0.05, "UF", Q(l.UF)}}) + 1;
  }

  double fatura(report::Band& t, double y) {
    if (!d_.ExibeCampoFatura) return y;
    const TFat& f = n_.Cobr.Fat;
    const bool v4 = n_.infNFe.Versao() >= 4.0;
    std::string pagamento;
    bool mostra = true;
    // Below 4.0 the row tells how the note is paid and prints even without an invoice number,
    // except for `ipOutras`. From 4.0 on it holds the invoice data alone and so needs a number.
    if (!v4) {
      switch (n_.Ide.indPag) {
        case ipVista: pagamento = "PAGAMENTO À VISTA"; break;
        case ipPrazo: pagamento = "PAGAMENTO A PRAZO"; break;
        case ipOutras:
          pagamento = "OUTROS";
          mostra = !f.nFat.empty();
          break;
        default: break;
      }
    } else {
      pagamento = "DADOS DA FATURA";
      mostra = !f.nFat.empty();
    }
    if (!mostra) return y;
    // Without an invoice number the four boxes at the right stay framed but lose titles and
    // values. A cash note of layout 3.10 without one thus shows "PAGAMENTO À VISTA" followed by
    // four empty boxes.
    const bool com = !f.nFat.empty();
    lado(t, primeira_.x0, y, alt_, QStringLiteral("FATURA"));
    return linhaCaixas(t, primeira_.x0 + kLado, y, primeira_.W - kLado,
                       {{0.2, v4 ? "" : "PAGAMENTO", Q(pagamento)},
                        {0.2, com ? "NÚMERO" : "", com ? Q(f.nFat) : QString()},
                        {0.2, com ? "VALOR ORIGINAL" : "", com ? Q(Moeda(f.vOrig)) : QString()},
                        {0.2, com ? "VALOR DESCONTO" : "", com ? Q(Moeda(f.vDesc)) : QString()},
                        {0.2, com ? "VALOR LÍQUIDO" : "", com ? Q(Moeda(f.vLiq)) : QString()}}) + 1;
  }

  // Up to fifteen entries in rows of five under a caption strip; the rest go on in the
  // additional data. The sideways title shortens below six entries.
  double grade(report::Band& t, double y, std::size_t quantos, const QString& titulo, const QString& curto,
               const std::vector<const char*>& legendas, const std::function<std::vector<QString>(std::size_t)>& valores) {
    if (quantos == 0) return y;
    // Entries beyond the limit are cut here. Rounding up gives the rows: 7 entries make (7 + 4) /
    // 5 = 2 rows, and 20 entries become 15 and make 3.
    const std::size_t total = std::min(quantos, kCelulasNoQuadro);
    const std::size_t linhas = (total + 4) / 5;
    const double hl = 3.2, hCap = 3, alto = U(27) + U(12) * double(linhas - 1);
    const double xb = primeira_.x0 + kLado, w = (primeira_.W - kLado) / 5;
    // The choice goes by the full count, and up to five entries make a single row, where the strip
    // is at its shortest.
    lado(t, primeira_.x0, y, alto, quantos < 6 ? curto : titulo);
    t.addFrame(R(xb, y, w * 5, alto));
    report::Frame& faixa = t.addFrame(R(xb, y, w * 5, hCap), 0.1);
    faixa.fill = QColor(0xE5, 0xE5, 0xE5);
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    // The number of captions divides each cell for the captions and for the values alike, so
    // `valores` must return as many texts as there are captions or the values leave their columns.
    const double partes = double(legendas.size());
    for (int c = 0; c < 5; ++c) {
      const double x = xb + w * c;
      // The first column needs no line, as the outer frame already closes it.
      if (c) t.addVLine(x, y, y + alto);
      for (std::size_t k = 0; k < legendas.size(); ++k) {
        const bool ultimo = k + 1 == legendas.size();
        Texto(t, R(x + 1 + (w - 2) * double(k) / partes, y + 0.2, (w - 2) / partes, 2.6), QString::fromUtf8(legendas[k]),
              fTitulo_, ultimo ? dir : Qt::AlignLeft | Qt::AlignVCenter);
      }
    }
    for (std::size_t i = 0; i < total; ++i) {
      const std::vector<QString> v = valores(i);
      // Entries run across first and then down: entry 7, with index 6, goes to column 1 of row 1,
      // counted from zero.
      const double x = xb + w * double(i % 5), yl = y + hCap + 0.5 + hl * double(i / 5);
      for (std::size_t k = 0; k < v.size(); ++k) {
        const bool ultimo = k + 1 == v.size();
        Texto(t, R(x + 1 + (w - 2) * double(k) / partes, yl, (w - 2) / partes, hl), v[k], fItem_,
              ultimo ? dir : Qt::AlignLeft | Qt::AlignVCenter);
      }
    }
    return y + alto + 1;
  }

  double impostos(report::Band& t, double y) {
    const TICMSTot& tot = n_.Total.ICMSTot;
    const double xb = primeira_.x0 + kLado, Wb = primeira_.W - kLado;
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    // The approximate taxes get a sixth box only when they are above zero and are to print in the
    // normal way. The share drops from a fifth to a sixth along with it, so the first row fills
    // the width with five boxes as well as with six.
    const bool tributos = tot.vTotTrib.isPositive() && d_.ImprimeTributos == trbNormal;
    const double w = tributos ? 1.0 / 6 : 1.0 / 5;
    lado(t, primeira_.x0, y, 2 * alt_, QStringLiteral("CÁLCULO\nDO IMPOSTO"));
    std::vector<std::tuple<double, QString, QString>> l1{{w, "BASE DE CÁLCULO DO ICMS", Q(Moeda(tot.vBC))},
                                                         {w, "VALOR DO ICMS", Q(Moeda(tot.vICMS))},
                                                         {w, "BASE CÁLC. ICMS SUBSTITUIÇÃO", Q(Moeda(tot.vBCST))},
                                                         {w, "VALOR DO ICMS SUBSTITUIÇÃO", Q(Moeda(tot.vST))}};
    if (tributos) l1.emplace_back(w, "VALOR APROXIMADO DOS TRIBUTOS", Q(Moeda(tot.vTotTrib)));
    l1.emplace_back(w, "VALOR TOTAL DOS PRODUTOS", Q(Moeda(tot.vProd)));
    y = linhaCaixas(t, xb, y, Wb, l1, dir);
    return linhaCaixas(t, xb, y, Wb,
                       {{1.0 / 6, "VALOR DO FRETE", Q(Moeda(tot.vFrete))},
                        {1.0 / 6, "VALOR DO SEGURO", Q(Moeda(tot.vSeg))},
                        {1.0 / 6, "DESCONTO", Q(Moeda(tot.vDesc))},
                        {1.0 / 6, "OUTRAS DESPESAS ACESSÓRIAS", Q(Moeda(tot.vOutro))},
                        {1.0 / 6, "VALOR DO IPI", Q(Moeda(tot.vIPI))},
                        {1.0 / 6, "VALOR TOTAL DA NOTA", Q(Moeda(tot.vNF))}},
                       dir) + 1;
  }

  double transporte(report::Band& t, double y) {
    const TTransp& tr = n_.Transp;
    const double x0 = primeira_.x0, xb = x0 + kLado, Wb = primeira_.W - kLado;
    // At least one line is counted, so a note without volumes still shows the titled boxes with an
    // empty line below. The height grows with the volumes: 6.2 mm for one, 12.6 mm for three.
    const std::size_t vols = std::max<std::size_t>(1, tr.Vol.Count());
    const double hTit = 2.6, hl = 3.2;
    const double alto3 = hTit + hl * double(vols) + 0.4;
    lado(t, x0, y, 2 * alt_ + alto3, QStringLiteral("TRANSPORTADOR\nVOL. TRANSP."));
    // A carrier without a document gives an empty text before any formatting is tried; blanks
    // alone count as no document.
    const std::string cnpj = rtl::Trim(tr.Transporta.CNPJCPF).empty() ? std::string() : FormatarCNPJouCPF(tr.Transporta.CNPJCPF);
    y = linhaCaixas(t, xb, y, Wb,
                    {{0.3, "RAZÃO SOCIAL", Q(tr.Transporta.xNome)},
                     {0.18, "FRETE POR CONTA", Q(ModalidadeFreteToDescricao(tr.modFrete, VersaoDFDe(n_.infNFe.Versao())))},
                     {0.12, "CÓDIGO ANTT", Q(tr.veicTransp.RNTC)},
                     {0.12, "PLACA DO VEÍCULO", Q(tr.veicTransp.placa)},
                     {0.05, "UF", Q(tr.veicTransp.UF)},
                     {0.23, "CNPJ / CPF", Q(cnpj)}});
    y = linhaCaixas(t, xb, y, Wb,
                    {{0.42, "ENDEREÇO", Q(tr.Transporta.xEnder)},
                     {0.3, "MUNICÍPIO", Q(tr.Transporta.xMun)},
                     {0.05, "UF", Q(tr.Transporta.UF)},
                     {0.23, "INSCRIÇÃO ESTADUAL", Q(tr.Transporta.IE)}});
    // One line per volume under the titles of the first.
    const double ws[6] = {0.12, 0.2, 0.2, 0.16, 0.16, 0.16};
    const char* tit[6] = {"QUANTIDADE", "ESPÉCIE", "MARCA", "NUMERAÇÃO", "PESO BRUTO", "PESO LÍQUIDO"};
    double x = xb;
    // The frames and titles are drawn once over the full height; the loop after it only adds the
    // values, one line of 3.2 mm for each volume.
    for (int c = 0; c < 6; ++c) {
      t.addFrame(R(x, y, Wb * ws[c], alto3));
      Texto(t, R(x + 0.6, y + 0.2, Wb * ws[c] - 1.2, hTit), QString::fromUtf8(tit[c]), fTitulo_);
      x += Wb * ws[c];
    }
    for (std::size_t v = 0; v < tr.Vol.Count(); ++v) {
      const TVolCollectionItem& vol = tr.Vol[v];
      const std::array<QString, 6> vals = danfe::ValoresDoVolume(vol);
      x = xb;
      // Quantity and both weights are aligned to the right, so the narrowing for a PDF applies to
      // kind, brand and numbering only.
      for (int c = 0; c < 6; ++c) {
        danfe::MenosLarguraPDF(
            Texto(t, R(x + 0.8, y + hTit + hl * double(v), Wb * ws[c] - 1.6, hl), vals[c], fValor_,
                  c >= 4 || c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter),
            difPDF_);
        x += Wb * ws[c];
      }
    }
    return y + alto3 + 1;
  }

  // ---- items ---------------------------------------------------------------------------------
  struct Coluna {
    // An empty title together with width 0 marks a column to be filled in later or left out;
    // heading and rows both skip a column whose width is not above zero.
    QString titulo;
    double w;
    Qt::Alignment al;
  };

  // The columns for a table `W` wide: code, EAN (when shown), description taking what
  // the others leave, then the fixed columns; quantity, unit and total value share the
  // discount column's room when it is hidden.
  std::vector<Coluna> colunas(double W) const {
    // textosDoItem() returns its texts in the order of the list built here, and the description is
    // addressed as `c[2]`. A column added or moved must be changed in both methods at the same
    // place.
    const bool desconto = d_.ManterColunaDesconto(n_.Total.ICMSTot.vDesc);
    // The net total needs the discount as an amount, so it is off when the discount prints as a
    // percentage. textosDoItem() repeats this condition and has to agree with the titles chosen
    // here.
    const bool liquido = d_.ImprimeTotalLiquido && !d_.ImprimeDescPorPercentual;
    const auto dir = Qt::AlignRight | Qt::AlignTop;
    const auto esq = Qt::AlignLeft | Qt::AlignTop;
    const auto cen = Qt::AlignHCenter | Qt::AlignTop;
    const double wCod = U(d_.LarguraCodProd);
    double wQtd = U(51), wVu = U(62), wVt = U(43), wDesc = U(43);
    if (!desconto) {
      // The four columns take 51 + 62 + 43 + 43 = 199 units. Quantity and unit value get a third
      // of 187 each, cut down to a tenth of a millimetre; the total takes what remains, at least
      // 12 units more than either, so the sum and with it the description's width stay the same.
      const double soma = wQtd + wVu + wVt + wDesc;
      wQtd = wVu = std::floor((soma - U(12)) / 3 * 10) / 10;
      wVt = soma - wQtd - wVu;
      wDesc = 0;
    }
    const QString superiorDesc = d_.ImprimeDescPorPercentual ? QStringLiteral("PERC.(%)") : QStringLiteral("VALOR");
    std::vector<Coluna> c{
        {danfe::TituloCodigoProduto(wCod), wCod, esq},
        {QStringLiteral("EAN"), d_.ExibeEAN() ? U(70) : 0, esq},
        {QString(), 0, esq},
        {QStringLiteral("NCM/SH"), U(40), cen},
        {n_.Emit.CRT == crtSimplesNacional ? QStringLiteral("CSOSN\n/ CST") : QStringLiteral("CST"), U(24), cen},
        {QStringLiteral("CFOP"), U(26), cen},
        {QStringLiteral("UNID."), U(26), cen},
        {wQtd < U(48) ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE"), wQtd, dir},
        {wVu < U(62) ? QStringLiteral("VALOR\nUNITÁRIO") : QStringLiteral("VALOR UNITÁRIO"), wVu, dir},
        {liquido ? QStringLiteral("VALOR\nDESCONTO") : wVt < U(53) ? QStringLiteral("VALOR\nTOTAL") : QStringLiteral("VALOR TOTAL"),
         wVt, dir},
        {superiorDesc + (liquido ? QStringLiteral("\nLÍQUIDO") : QStringLiteral("\nDESCONTO")), wDesc, dir},
        {QStringLiteral("B.CÁLC.\nICMS"), U(44), dir},
        {QStringLiteral("VALOR\nICMS"), U(40), dir},
        {QStringLiteral("B.CÁLC.\nICMS ST"), U(44), dir},
        {QStringLiteral("VALOR\nICMS ST"), U(40), dir},
        {QStringLiteral("VALOR\nIPI"), U(36), dir},
        {QStringLiteral("ALÍQ.\nICMS"), U(26), dir},
        {QStringLiteral("ALÍQ.\nIPI"), U(26), dir}};
    // The description still counts as 0 in this sum, so `c[2]` receives exactly what the other
    // columns leave of `W`. Its title can be chosen only now, when the width is known. The wider
    // placement of the later pages thus gives its extra room to the description.
    double fixo = 0;
    for (const Coluna& k : c) fixo += k.w;
    c[2].w = W - fixo;
    c[2].titulo = c[2].w < U(73) ? QStringLiteral("DESCR. PROD. / SERV.") : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO");
    return c;
  }

  // The cell texts of item `i`, one per column.
  std::vector<QString> textosDoItem(std::size_t i) const {
    const TDetCollectionItem& it = n_.Det[i];
    const TProd& p = it.Prod;
    const TImposto& im = it.Imposto;
    const danfe::TextosItem ti = danfe::TextosDoItem(d_, n_, i);
    const rtl::Decimal desc = d_.ManterVDesc(p.vDesc, p.vUnCom.toDouble(), p.qCom);
    const bool liquido = d_.ImprimeTotalLiquido && !d_.ImprimeDescPorPercentual;
    // In net mode the total column carries the discount and the discount column the value after
    // it, matching the titles of colunas(). For a product value of 100.00 and a discount of 10.00
    // they show 10 and 90, otherwise 100 and 10.
    const std::string total = liquido ? Moeda(desc) : Moeda(p.vProd);
    const std::string colDesc = liquido ? Moeda(p.vProd - desc) : Moeda(desc);
    return {Q(p.cProd),
            Q(p.cEAN),
            Q(d_.ManterXProd(n_, static_cast<int>(i))),
            Q(p.NCM),
            Q(ti.cst),
            Q(p.CFOP),
            Q(ti.unidade),
            Q(ti.quantidade),
            Q(ti.valorUnitario),
            Q(total),
            Q(colDesc),
            Q(Moeda(im.ICMS.vBC)),
            Q(Moeda(im.ICMS.vICMS)),
            Q(Moeda(im.ICMS.vBCST)),
            Q(Moeda(im.ICMS.vICMSST)),
            Q(Moeda(im.IPI.vIPI)),
            Q(Moeda(im.ICMS.pICMS)),
            Q(Moeda(im.IPI.pIPI))};
  }

  // The item heading in `f`'s placement from `y`; returns its bottom.
  double cabecalhoItens(report::Band& ch, const Faixa& f, double y, report::Label*& titulo) {
    // The title's label goes back through `titulo` so that the caller can change its text once the
    // report is running.
    titulo = &Texto(ch, R(f.x0, y, f.W, 3.2), QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"), form::Fonte(fam_, 6.5, true));
    y += 3.2;
    double x = f.x0;
    for (const Coluna& c : colunas(f.W)) {
      if (c.w <= 0) continue;
      ch.addFrame(R(x, y, c.w, 6));
      Texto(ch, R(x + 0.3, y, c.w - 0.6, 6), c.titulo, fTitulo_, Qt::AlignCenter);
      x += c.w;
    }
    return y + 6;
  }

  // An item row's cells in `f`'s placement.
  std::vector<report::Label*> linhaItem(report::Band& det, const Faixa& f, double hItem, report::Frame*& fundo) {
    // This frame has no borders and serves only as the row's background; itens() sets its fill for
    // each record.
    fundo = &det.addFrame(R(f.x0, 0, f.W, hItem), 0);
    fundo->borders = {};
    std::vector<report::Label*> cel;
    double x = f.x0;
    for (const Coluna& c : colunas(f.W)) {
      if (c.w <= 0) {
        // A hidden column still gets an entry, so that index `i` of the cells keeps meaning index
        // `i` of the texts. The callback skips these null entries.
        cel.push_back(nullptr);
        continue;
      }
      report::Label& l = form::Memo(det, R(x + 0.4, 0.3, c.w - 0.8, hItem - 0.6), QString(), fItem_, c.al);
      // A cell grows with its text, so a long description makes the row taller than `hItem`.
      l.autoStretch = true;
      cel.push_back(&l);
      x += c.w;
    }
    report::Line& sep = det.addHLine(hItem, f.x0, f.x0 + f.W, 0.1);
    sep.style = Qt::DotLine;
    return cel;
  }

  void itens() {
    report::Band& ch = r_.main.band(report::BandKind::ColumnHeader, 10);
    double y = 0;
    // The status strip prints above the heading for a cancelled or denied note, with the
    // contingency notice below it. Both are part of the column header and so repeat with it.
    const bool faixa = d_.Cancelada || StatusDenegada(n_.procNFe.cStat);
    const danfe::AvisoContingencia aviso = danfe::Contingencia(n_);
    // Both placements go through the same steps, so they end at the same height and the last `y`
    // holds for the band. Without strip or notice it is 3.2 + 6 = 9.2 mm; a strip adds 7.5, a
    // notice 6.5, and its entry line another 3.5.
    for (Faixa* f : {&primeira_, &seguintes_}) {
      const std::size_t antes = ch.elements.size();
      double yf = 0;
      if (faixa) {
        form::Faixa(ch, R(f->x0, yf, f->W, 7), Q(status_.faixa), form::Fonte(fam_, 12, true));
        yf += 7.5;
      }
      if (!aviso.aviso.empty()) {
        form::Faixa(ch, R(f->x0, yf, f->W, 6), Q(aviso.aviso), form::Fonte(fam_, 9, true));
        yf += 6;
        if (!aviso.entrada.empty()) {
          Texto(ch, R(f->x0, yf, f->W, 3.5), Q(aviso.entrada), form::Fonte(fam_, 7), Qt::AlignCenter);
          yf += 3.5;
        }
        yf += 0.5;
      }
      // A reference to the pointer, so that cabecalhoItens() stores the label straight in the
      // member of the placement in hand.
      report::Label*& titulo = f == &primeira_ ? tituloItens1_ : tituloItens2_;
      y = cabecalhoItens(ch, *f, yf, titulo);
      marcar(ch, antes, *f);
    }
    esconder(seguintes_);
    ch.height = y;
    // Only the second placement's title is passed, since that is the one showing when a heading
    // can be a continuation.
    continuarCabecalhoDosItens(ch, tituloItens2_);

    const double base = d_.Fonte.Nome == nfCourierNew ? 10 : 11;
    // The configured spacing counts only when it is more than 2 units above the base. With a base
    // of 11, a spacing of 13 still gives rows of 11 units, while 14 gives 14.
    const double hItem = U(d_.EspacoEntreProdutos > base + 2 ? d_.EspacoEntreProdutos : base);
    report::Band& det = r_.main.band(report::BandKind::Detail, hItem);
    report::Frame *fundo1 = nullptr, *fundo2 = nullptr;
    std::size_t antes = det.elements.size();
    const std::vector<report::Label*> cel1 = linhaItem(det, primeira_, hItem, fundo1);
    marcar(det, antes, primeira_);
    antes = det.elements.size();
    const std::vector<report::Label*> cel2 = linhaItem(det, seguintes_, hItem, fundo2);
    marcar(det, antes, seguintes_);
    esconder(seguintes_);

    // The separate information row of an item, under the description and what follows.
    report::Section& sub = r_.main.addSubDetail();
    report::Band& inf = sub.band(report::BandKind::Detail, 3.2);
    report::Label* infTexto[2];
    int k = 0;
    for (Faixa* f : {&primeira_, &seguintes_}) {
      antes = inf.elements.size();
      // The same width as the code column in colunas(), so the text starts at that column's right
      // edge and runs to the end of the row.
      const double wCod = U(d_.LarguraCodProd);
      infTexto[k] = &form::Memo(inf, R(f->x0 + wCod + 0.4, 0.2, f->W - wCod - 0.8, 2.8), QString(), fItem_);
      infTexto[k]->autoStretch = true;
      marcar(inf, antes, *f);
      ++k;
    }
    esconder(seguintes_);
    Estado* st = &st_;
    const TRUDaNFeDANFeRL* d = &d_;
    const TNFe* nfe = &n_;
    // Gives at most one row per item: the second request ends the sub-detail. It also ends at once
    // when the information is not to print separately or the item has none, so no empty row is
    // left. Semicolons in the text become line breaks.
    sub.onDataRecord = [st, d, nfe, infTexto](int n) {
      if (n > 1 || d->ExibeInforAdicProduto != infSeparadamente) return false;
      QString t = Q(rtl::Trim(nfe->Det[st->item].infAdProd));
      t.replace(QLatin1Char(';'), QLatin1Char('\n'));
      infTexto[0]->text = infTexto[1]->text = t;
      return !t.isEmpty();
    };
    // White stands for no choice of highlight and is replaced by a light grey; any other colour is
    // used as set.
    const QColor destaque = d_.CorDestaqueProdutos == Qt::white ? QColor(0xE5, 0xE5, 0xE5) : d_.CorDestaqueProdutos;
    // Called with record numbers from 1 on; returning false after the last item ends the section.
    // The cell vectors and background pointers are captured by value, because they are local to
    // itens() and the callback runs after it has returned.
    r_.main.onDataRecord = [this, st, nfe, cel1, cel2, fundo1, fundo2, destaque](int n) {
      if (n > static_cast<int>(nfe->Det.Count())) return false;
      st->item = static_cast<std::size_t>(n - 1);
      const std::vector<QString> textos = textosDoItem(st->item);
      // Both placements are filled for each record, so the row has its texts in whichever of them
      // is visible on its page.
      for (const auto* cel : {&cel1, &cel2})
        for (std::size_t i = 0; i < cel->size(); ++i)
          if ((*cel)[i]) (*cel)[i]->text = textos[i];
      // The fill is set again on each record because the same frames serve all the rows; an odd
      // row must clear the colour of the even one before it. Items 2, 4 and so on are highlighted.
      fundo1->fill = fundo2->fill = d_.AlternaCoresProdutos && n % 2 == 0 ? destaque : QColor();
      return true;
    };
  }

  // ---- first-page footer: ISSQN and additional data; the continuation after the items ------
  void dadosAdicionais() {
    // The footer uses the first placement only, since the page header's callback hides it from
    // page 2 on.
    const double x0 = primeira_.x0, xb = x0 + kLado, Wb = primeira_.W - kLado;
    const double hCaixa = U(75);
    const bool issqn = danfe::MostraISSQN(d_, n_);
    report::Band& f = r_.band(report::BandKind::PageFooter, 10);
    double y = 0;
    if (issqn) {
      lado(f, x0, y, alt_, QStringLiteral("ISSQN"));
      y = linhaCaixas(f, xb, y, Wb,
                      {{0.25, "INSCRIÇÃO MUNICIPAL", Q(n_.Emit.IM)},
                       {0.25, "VALOR TOTAL DOS SERVIÇOS", Q(Moeda(n_.Total.ISSQNtot.vServ))},
                       {0.25, "BASE DE CÁLCULO DO ISSQN", Q(Moeda(n_.Total.ISSQNtot.vBC))},
                       {0.25, "VALOR DO ISSQN", Q(Moeda(n_.Total.ISSQNtot.vISS))}},
                      Qt::AlignRight | Qt::AlignVCenter) + 1;
    }
    const double wInf = Wb * 0.65;
    const QFont fInf = form::Fonte(QStringLiteral("Times New Roman"), d_.Fonte.TamanhoFonteInformacoesComplementares * 0.8);
    const QString texto = Q(danfe::TextoDadosAdicionais(d_, n_, kCelulasNoQuadro, kCelulasNoQuadro));
    // Stands in for the memo that is added further down and must share its width, font and
    // wrapping. If one of them differs, the text is cut at a point that does not match the printed
    // box.
    report::Label medida;
    medida.rect = R(0, 0, wInf - 1.6, hCaixa);
    medida.font = fInf;
    medida.wordWrap = true;
    QString cabe = texto, resto;
    double hMemo = hCaixa;
    // With automatic expansion the box grows to hold the whole text, never below the normal 75
    // units, and `resto` stays empty. Otherwise the height is fixed and the text is divided, the
    // second part going to the summary band.
    if (d_.ExpandirDadosAdicionaisAuto) {
      medida.text = texto;
      hMemo = std::max(hCaixa, medida.neededHeight());
    } else {
      std::tie(cabe, resto) = danfe::DividirTexto(texto, medida, hCaixa);
    }
    lado(f, x0, y, hMemo + 3,
         d_.ExpandirDadosAdicionaisAuto ? QStringLiteral("DADOS\nADIC.") : QStringLiteral("DADOS\nADICIONAIS"));
    f.addFrame(R(xb, y, wInf, hMemo + 3));
    Texto(f, R(xb + 0.6, y + 0.2, wInf - 1.2, 2.6), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), fTitulo_);
    // No stretching here: the height was settled above, and the frames and the sideways title
    // beside it were drawn for exactly that height.
    form::Memo(f, R(xb + 0.8, y + 3, wInf - 1.6, hMemo), cabe, fInf).autoStretch = false;
    // A grey notice across the middle of the box. The test environment takes precedence over the
    // status text, so only one of them ever prints there.
    if (n_.Ide.tpAmb == taHomologacao)
      Texto(f, R(xb, y + hMemo / 2, wInf, 6), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"),
            form::Fonte(fam_, 10, true), Qt::AlignCenter, Qt::gray);
    else if (!status_.semValor.empty())
      Texto(f, R(xb, y + hMemo / 2, wInf, 6), Q(status_.semValor), form::Fonte(fam_, 10, true), Qt::AlignCenter, Qt::gray);
    f.addFrame(R(xb + wInf, y, Wb - wInf, hMemo + 3));
    Texto(f, R(xb + wInf + 0.6, y + 0.2, Wb - wInf - 1.2, 2.6), QStringLiteral("RESERVADO AO FISCO"), fTitulo_);
    form::Memo(f, R(xb + wInf + 0.8, y + 3, Wb - wInf - 1.6, hMemo), Q(n_.procNFe.xMsg), fInf).autoStretch = false;
    // The last 3 mm hold the user's line at the left and the system's at the right; the room is
    // kept even when both are empty.
    y += hMemo + 3;
    if (!d_.Usuario.empty())
      Texto(f, R(x0, y, primeira_.W / 2, 3), Q(danfe::LinhaUsuario(d_)), form::Fonte(fam_, 5.5));
    if (!d_.Sistema.empty())
      Texto(f, R(x0 + primeira_.W / 2, y, primeira_.W / 2, 3), Q(d_.Sistema), form::Fonte(fam_, 5.5, false, true),
            Qt::AlignRight | Qt::AlignVCenter);
    f.height = y + 3;

    // No summary band is created when the whole text fitted, so no continuation title or extra
    // page appears.
    if (resto.isEmpty()) return;
    // After the items, on a page of its own unless it may share the first page; from the
    // second page on it takes the whole width.
    report::Band& s = r_.main.band(report::BandKind::Summary, 6);
    // Laid out for both placements because the continuation may stay on the first page, beside the
    // stub, or land on a later one, where the full width applies.
    for (Faixa* fx : {&primeira_, &seguintes_}) {
      const std::size_t antes = s.elements.size();
      continuacao(s, fx->x0, fx->W, resto, fInf);
      marcar(s, antes, *fx);
    }
    esconder(seguintes_);
    quebraAntesDaContinuacao(s);
  }

  QFont fLado_;
  Estado st_;
  // The printable size of an A4 sheet with margins of 10 mm: 297 - 20 and 210 - 20. montar()
  // replaces both with the values from the real margins.
  double Wt_ = 277, Ht_ = 190;
  bool canhoto_ = true;
  bool rodape_ = false;
  Faixa primeira_, seguintes_;
  report::Label* tituloItens1_ = nullptr;
  report::Label* tituloItens2_ = nullptr;
};

}  // namespace

// The layout object is a temporary that lives until montar() has returned, which covers the whole
// run of the callbacks inside prepare(). `pdf` goes to the shared base, which derives from it how
// much width left-aligned fields give up.
report::Document MontarDANFePaisagem(const TRUDaNFeDANFeRL& danfe, const TNFe& nfe, bool pdf) {
  return Paisagem(danfe, nfe, pdf).montar();
}

}  // namespace fiscal
