// The DANFE on A4: the receipt stub, the issuer header with the key barcode (repeated on
// every page), the addressee, pick-up and delivery, invoice, instalments, payments,
// taxes and transport boxes (first page), the items over as many pages as they need,
// and the additional data box at the foot of the first page, its overflow continued
// after the items.

#include <memory>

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

// Caps the instalment grid at 15 rows of four. dadosAdicionais() passes the same constant to
// TextoDadosAdicionais, so the grid and the additional data text work from one limit; change it
// here, not in one of the two places.
constexpr int kDuplicatasNoQuadro = 60;
// Caps the payment grid at four rows of four, and is likewise shared with the text built in
// dadosAdicionais().
constexpr int kPagamentosNoQuadro = 16;

using danfe::DividirTexto;
using danfe::EnderecoLinha;
// State the print callbacks share. item is the zero-based index of the item being printed: the
// main record callback writes it and the information row callback reads it. deslocCanhoto stays 0
// when the stub is at the foot.
struct Estado {
  int item = 0;
  double deslocCanhoto = 0;  // height of the stub, taken off the header after page 1
};

// Lays the report out from top to bottom with a running y: each box method takes the y where it
// starts and returns the y below what it drew. The callbacks it installs hold pointers to this
// object and to its inputs, so the report has to be prepared while the object exists.
class Montador : danfe::FormularioDANFe {
 public:
  Montador(const TRUDaNFeDANFeRL& d, const TNFe& nfe, bool pdf) : FormularioDANFe(d, nfe, pdf) {}

  // The order matters. preparar() sets up the page that W_ is computed from, the band methods all
  // measure with W_, and prepare() comes last because the bands and their callbacks must be in
  // place by then.
  report::Document montar() {
    preparar(report::PageSetup::a4());
    W_ = r_.page.width - r_.page.marginLeft - r_.page.marginRight;
    cabecalho();
    quadros();
    itens();
    dadosAdicionais();
    return r_.prepare();
  }

 private:
  QRectF R(double x, double y, double w, double h) const { return {x, y, w, h}; }
  // A box with its title and its data field (narrower in a PDF when left-aligned).
  report::Label& caixa(report::Band& b, const QRectF& r, const QString& titulo, const QString& valor,
                       Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) {
    return danfe::MenosLarguraPDF(Caixa(b, r, titulo, valor, fTitulo_, fValor_, al), difPDF_);
  }

  // ---- stub and issuer header (every page; the stub on the first page only) --------------
  void cabecalho() {
    // The stub goes in exactly one band: here when it is at the top, or in the page footer through
    // dadosAdicionais() when PosCanhoto is prRodape.
    const bool rodape = d_.PosCanhoto == prRodape;
    report::Band& h = r_.band(report::BandKind::PageHeader, 10);
    double y = 0;
    // Plain pointers to the stub's elements, kept for the callback at the end of this method. The
    // band owns the elements, and the pointers stay good while its vector grows because they point
    // at the elements, not at the vector's slots.
    std::vector<report::Element*> canhoto;
    // Collects whatever was added to the band from index antes on. The index must therefore be
    // read before canhotoEm() draws, or header elements would be mixed with those of the stub.
    auto marcar = [&](std::size_t antes) {
      for (std::size_t i = antes; i < h.elements.size(); ++i) canhoto.push_back(h.elements[i].get());
    };
    if (!rodape) {
      const std::size_t antes = h.elements.size();
      y = canhotoEm(h, 0);
      marcar(antes);
    }
    // Where the real header starts, which is also the space the stub takes: 13 high plus 2.5 for
    // the cut line gives 15.5, or 19.5 with the summary line. It is 0 when the stub is at the
    // foot.
    const double topo = y;
    // On a continuous form the issuer block, the title block and the key frame are left out, but y
    // still advances by hEmit, so the boxes below keep their positions in both modes.
    const bool continuo = d_.FormularioContinuoAtivo();
    // Issuer block.
    const double hEmit = U(130);
    // The key column takes what the other two leave, so the three always add up to W_: with W_ at
    // 198 they are 83.16, 33.66 and 81.18 wide.
    const double wEmit = W_ * 0.42, wTit = W_ * 0.17, xTit = wEmit, xChave = wEmit + wTit, wChave = W_ - xChave;
    if (!continuo) {
      h.addFrame(R(0, y, wEmit, hEmit));
      Texto(h, R(1, y + 0.5, wEmit - 2, 3), QStringLiteral("IDENTIFICAÇAO DO EMITENTE"), fTitulo_, Qt::AlignCenter);
      report::Image& logo = h.addImage(R(1, y + 4, U(90), U(90)));
      // The image element is added before the load is tried. If loading fails it is hidden, and
      // the name and address start at x = 1 instead of beside the logo.
      const bool temLogo = TDFeReportFortes::CarregarLogo(logo, d_.Logo);
      if (!temLogo) logo.visible = false;
      // An expanded logo takes the place of the issuer's name and address. It needs a logo that
      // loaded; otherwise the text branch runs, so the issuer is still identified.
      if (d_.ExpandeLogoMarca && temLogo) {
        logo.rect = R(U(2), y + U(14), U(268), U(101));
        TDFeReportFortes::AjustarLogo(logo, d_.ExpandeLogoMarcaConfig);
      } else {
        const double xNome = temLogo ? U(95) : 1;
        Texto(h, R(xNome, y + 4, wEmit - xNome - 1, 6), Q(d_.ManterNomeImpresso(n_.Emit.xNome, n_.Emit.xFant)),
              form::Fonte(fam_, d_.Fonte.TamanhoFonteRazaoSocial * 1.1, true), Qt::AlignCenter);
        // An address size of zero or less falls back to 7, which becomes 6.3 after the 0.9 factor.
        // The memo may not stretch, because the block around it has the fixed height hEmit.
        form::Memo(h, R(xNome, y + 11, wEmit - xNome - 1, hEmit - 12), Q(enderecoEmitente()),
                   form::Fonte(fam_, (d_.Fonte.TamanhoFonteEndereco > 0 ? d_.Fonte.TamanhoFonteEndereco : 7) * 0.9),
                   Qt::AlignHCenter | Qt::AlignTop)
            .autoStretch = false;
      }
      // DANFE title block.
      h.addFrame(R(xTit, y, wTit, hEmit));
      Texto(h, R(xTit, y + 1, wTit, 6), QStringLiteral("DANFE"), form::Fonte(fam_, 13, true), Qt::AlignCenter);
      Texto(h, R(xTit, y + 7, wTit, 3), QStringLiteral("DOCUMENTO AUXILIAR DA"), form::Fonte(fam_, 6.5, true),
            Qt::AlignCenter);
      Texto(h, R(xTit, y + 10, wTit, 3), QStringLiteral("NOTA FISCAL ELETRÔNICA"), form::Fonte(fam_, 6.5, true),
            Qt::AlignCenter);
      Texto(h, R(xTit + 2, y + 14, wTit * 0.6, 3), QStringLiteral("0 - ENTRADA"), fTitulo_);
      Texto(h, R(xTit + 2, y + 17, wTit * 0.6, 3), QStringLiteral("1 - SAÍDA"), fTitulo_);
      h.addFrame(R(xTit + wTit * 0.7, y + 14, 6, 6));
      // Only tnSaida prints 1; any other value of tpNF prints 0.
      Texto(h, R(xTit + wTit * 0.7, y + 14, 6, 6), QString::number(n_.Ide.tpNF == tnSaida ? 1 : 0),
            form::Fonte(fam_, 11, true), Qt::AlignCenter);
      Texto(h, R(xTit, y + 21, wTit, 4), Q("Nº " + danfe::NumeroNota(n_.Ide.nNF)), form::Fonte(fam_, 9, true),
            Qt::AlignCenter);
      Texto(h, R(xTit, y + 25, wTit, 4), Q("SÉRIE " + danfe::SerieNota(n_.Ide.serie)), form::Fonte(fam_, 9, true),
            Qt::AlignCenter);
      h.addPageNumber(R(xTit, y + 29, wTit, 4), QStringLiteral("fl. %1/%2"), 8, Qt::AlignCenter).font =
          form::Fonte(fam_, 8);
      h.addFrame(R(xChave, y, wChave, hEmit));
    }
    // Key box.
    report::Barcode& barras = form::BarrasChave(h, R(xChave + 3, y + 1, wChave - 6, 11), chave_);
    barras.name = "barras_chave";
    if (!continuo) Texto(h, R(xChave + 1, y + 12.5, wChave - 2, 2.6), QStringLiteral("CHAVE DE ACESSO"), fTitulo_);
    report::Label& lChave = Texto(h, R(xChave + 1, y + 15, wChave - 2, 4), Q(FormatarChaveAcesso(chave_)),
                                  form::Fonte(fam_, 8, true), Qt::AlignCenter);
    TDFeReportFortes::DiminuirFonteSeNecessario(lChave, 5);
    // One call decides the protocol box, the second barcode and the portal text, so these three
    // follow from the same result.
    const danfe::ProtocoloDANFe prot = danfe::Protocolo(d_, n_);
    const std::string& tituloProt = prot.titulo;
    const std::string& valorProt = prot.valor;
    const bool portal = prot.consulta, portal3 = prot.consultaSefaz;
    if (!prot.chaveContingencia.empty()) {
      // The second barcode covers y + 20 to y + 29, the same area as the portal lines below. A
      // change to Protocolo() that filled chaveContingencia and set consulta together would print
      // one over the other.
      report::Barcode& b2 = form::BarrasChave(h, R(xChave + 3, y + 20, wChave - 6, 9), prot.chaveContingencia);
      b2.name = "barras_contingencia";
    }
    if (portal) {
      Texto(h, R(xChave + 1, y + 20, wChave - 2, 3), QStringLiteral("Consulta de autenticidade no portal nacional da NF-e"),
            form::Fonte(fam_, 6.5), Qt::AlignCenter);
      Texto(h, R(xChave + 1, y + 23, wChave - 2, 3), QStringLiteral("www.nfe.fazenda.gov.br/portal"),
            form::Fonte(fam_, 6.5), Qt::AlignCenter);
      if (portal3)
        Texto(h, R(xChave + 1, y + 26, wChave - 2, 3), QStringLiteral("ou no site da Sefaz Autorizadora"),
              form::Fonte(fam_, 6.5), Qt::AlignCenter);
    }
    if (!status_.texto.empty())
      Texto(h, R(0, y + hEmit - 8, wEmit + wTit, 7), Q(status_.texto), form::Fonte(fam_, 12, true), Qt::AlignCenter,
            Qt::red);
    y += hEmit;
    // Nature of the operation and protocol.
    caixa(h, R(0, y, W_ * 0.59, alt_), QStringLiteral("NATUREZA DE OPERAÇÃO"), Q(n_.Ide.natOp));
    // The box is drawn even when the status calls for no protocol, with title and value blank, so
    // the row keeps its shape. The 0.59 and 0.41 split lines up with the left edge of the key
    // column above.
    caixa(h, R(W_ * 0.59, y, W_ * 0.41, alt_), status_.protocolo ? Q(tituloProt) : QString(),
          status_.protocolo ? Q(valorProt) : QString(), Qt::AlignCenter);
    y += alt_;
    caixa(h, R(0, y, W_ / 3, alt_), QStringLiteral("INSCRIÇÃO ESTADUAL"), Q(n_.Emit.IE));
    caixa(h, R(W_ / 3, y, W_ / 3, alt_), QStringLiteral("INSCRIÇÃO ESTADUAL DO SUBST. TRIB."), Q(n_.Emit.IEST));
    caixa(h, R(2 * W_ / 3, y, W_ / 3, alt_), QStringLiteral("CNPJ / CPF"), Q(FormatarCNPJouCPF(n_.Emit.CNPJCPF)));
    y += alt_ + 1;
    h.height = y;
    st_.deslocCanhoto = topo;
    // After the first page the stub is left out and the header moves up.
    Estado* st = &st_;
    // The footer band is created later, by dadosAdicionais(), so the callback keeps the report and
    // looks the footer up at print time instead of capturing it here.
    report::Report* rel = &r_;
    // The callback changes the band itself, and later pages print it as changed. It must therefore
    // act on one call only: testing for exactly 2 keeps the shift, 15.5 for a plain stub, from
    // being subtracted again on page 3.
    h.beforePrint = [this, st, canhoto, rel](report::Band& b, bool&) {
      if (novaPagina() == 2) {
        // The stub is hidden before the loop below, which moves visible elements only, so what
        // moves up is the header alone. The band height shrinks by the same amount, giving the
        // space to the items.
        for (report::Element* e : canhoto) e->visible = false;
        if (st->deslocCanhoto > 0) {
          for (auto& e : b.elements)
            if (e->visible) e->moveBy({0, -st->deslocCanhoto});
          b.height -= st->deslocCanhoto;
        }
        // From the second page on the footer is switched off, which keeps the additional data box,
        // and a stub placed at the foot, on the first page only.
        if (rel->pageFooter) rel->pageFooter->visible = false;
      }
    };
  }

  // Builds the address as lines separated by newlines for the memo in the header. The TEL line is
  // added even when there is no phone number; the site and e-mail lines appear only when they are
  // set.
  std::string enderecoEmitente() const {
    const TEndereco& e = n_.Emit.EnderEmit;
    std::string r = EnderecoLinha(e.xLgr, e.nro, e.xCpl, " ") + " - " + rtl::Trim(e.xBairro) +
                    " - CEP:" + FormatarCEP(e.CEP) + " - " + e.xMun + " - " + e.UF;
    r += "\nTEL: " + FormatarFone(e.fone);
    if (!d_.Site.empty()) r += "\n" + d_.Site;
    if (!d_.Email.empty()) r += "\n" + d_.Email;
    return r;
  }

  // The receipt stub at `y`; returns the y below it (and its division line).
  double canhotoEm(report::Band& b, double y) {
    // Called for the header or for the footer, whichever holds the stub. On a continuous form only
    // the dotted line is drawn, but the returned y is the same, so the layout around the stub does
    // not depend on the mode.
    const bool continuo = d_.FormularioContinuoAtivo();
    const double hCan = d_.ExibeResumoCanhoto ? 17 : 13;
    const double wNum = W_ * 0.18;
    if (!continuo) {
      std::string frase = "RECEBEMOS DE %s OS PRODUTOS / SERVIÇOS CONSTANTES DA NOTA FISCAL INDICADO AO LADO";
      // The name is put in as plain text, not through a formatting call, so a percent sign in it
      // is harmless. The search cannot fail, because the marker is part of the literal above.
      frase.replace(frase.find("%s"), 2, n_.Emit.xNome);
      b.addFrame(R(0, y, W_ - wNum, hCan));
      Texto(b, R(1, y + 0.5, W_ - wNum - 2, 3), Q(frase), fTitulo_);
      // Top of the strip for date and signature. Without the summary it is y + 4 and leaves 9 of
      // the 13 high stub; with it, y + 7.5 leaves 9.5 of 17.
      double baixo = y + 4;
      if (d_.ExibeResumoCanhoto) {
        // A text set in the configuration replaces the built summary as a whole; the two are not
        // combined.
        const std::string resumo = !d_.TextoResumoCanhoto.empty()
                                       ? d_.TextoResumoCanhoto
                                       : "EMISSÃO: " + DataBR(n_.Ide.dEmi) + "  -  " + "DEST. / REM.: " +
                                             n_.Dest.xNome + "  -  " + "VALOR TOTAL: R$ " + Moeda(n_.Total.ICMSTot.vNF);
        Texto(b, R(1, y + 4, W_ - wNum - 2, 3), Q(resumo), fTitulo_);
        baixo = y + 7.5;
      }
      b.addHLine(baixo, 0, W_ - wNum);
      Texto(b, R(1, baixo + 0.3, 40, 2.6), QStringLiteral("DATA DE RECEBIMENTO"), fTitulo_);
      b.addVLine(42, baixo, y + hCan);
      Texto(b, R(43, baixo + 0.3, 80, 2.6), QStringLiteral("IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"), fTitulo_);
      b.addFrame(R(W_ - wNum, y, wNum, hCan));
      Texto(b, R(W_ - wNum, y + 1, wNum, 4), QStringLiteral("NF-e"), form::Fonte(fam_, 10, true), Qt::AlignCenter);
      Texto(b, R(W_ - wNum, y + 5.5, wNum, 4), Q("Nº " + danfe::NumeroNota(n_.Ide.nNF)), form::Fonte(fam_, 8, true),
            Qt::AlignCenter);
      Texto(b, R(W_ - wNum, y + 10, wNum, 4), Q("SÉRIE " + danfe::SerieNota(n_.Ide.serie)), form::Fonte(fam_, 8, true),
            Qt::AlignCenter);
    }
    y += hCan + 1;
    report::Line& corte = b.addHLine(y, 0, W_);
    corte.style = Qt::DotLine;
    return y + 1.5;
  }

  // ---- first-page boxes ---------------------------------------------------------------------
  double secao(report::Band& b, double y, const QString& titulo) {
    Texto(b, R(0, y, W_, 3.2), titulo, fSecao_);
    return y + 3.2;
  }

  // Draws one row of boxes side by side, all alt_ high. The widths are used as given and nothing
  // checks their sum, so a caller that changes one must adjust another: the address row has 0.45 +
  // 0.25 + 0.12 + 0.18 = 1.
  double linhaCaixas(report::Band& b, double y, const std::vector<std::tuple<double, QString, QString>>& cols,
                     Qt::Alignment al = Qt::AlignLeft | Qt::AlignVCenter) {
    double x = 0;
    for (const auto& [w, t, v] : cols) {
      caixa(b, R(x, y, w, alt_), t, v, al);
      x += w;
    }
    return y + alt_;
  }

  // Each block receives the y left by the one before, so the order of the calls is the order on
  // paper. A block with nothing to show returns y unchanged and the next one closes the gap.
  void quadros() {
    report::Band& t = r_.band(report::BandKind::Title, 10);
    double y = 0;
    // Addressee.
    y = secao(t, y, QStringLiteral("DESTINATÁRIO / REMETENTE"));
    const TDest& de = n_.Dest;
    // A foreign identification takes precedence over the CNPJ or CPF and is printed as it stands,
    // without formatting.
    const std::string doc = !de.idEstrangeiro.empty() ? de.idEstrangeiro : FormatarCNPJouCPF(de.CNPJCPF);
    std::string hora;
    // Layouts before 3.0 carry the departure time in a field of its own; from 3.0 on it is the
    // time part of dSaiEnt.
    const rtl::DateTime saida = n_.infNFe.Versao() < 3.0 ? n_.Ide.hSaiEnt : n_.Ide.dSaiEnt;
    // A time of 00:00:00 counts as not given and leaves the box blank.
    if (!(saida.time == rtl::Time{})) hora = rtl::FormatDateTime("hh:nn:ss", saida);
    const double a = W_ * 0.6, b = W_ * 0.24, c = W_ - a - b;
    y = linhaCaixas(t, y, {{a, "NOME / RAZÃO SOCIAL", Q(de.xNome)}, {b, "CNPJ / CPF", Q(doc)},
                           {c, "DATA DA EMISSÃO", Q(DataBR(n_.Ide.dEmi))}});
    y = linhaCaixas(t, y, {{W_ * 0.45, "ENDEREÇO", Q(EnderecoLinha(de.EnderDest.xLgr, de.EnderDest.nro, de.EnderDest.xCpl, " "))},
                           {W_ * 0.25, "BAIRRO / DISTRITO", Q(de.EnderDest.xBairro)},
                           {W_ * 0.12, "CEP", Q(FormatarCEP(de.EnderDest.CEP))},
                           {W_ * 0.18, "DATA SAÍDA / ENTRADA", Q(DataBR(n_.Ide.dSaiEnt))}});
    y = linhaCaixas(t, y, {{W_ * 0.36, "MUNICÍPIO", Q(de.EnderDest.xMun)},
                           {W_ * 0.2, "FONE / FAX", Q(FormatarFone(de.EnderDest.fone))},
                           {W_ * 0.06, "UF", Q(de.EnderDest.UF)},
                           {W_ * 0.2, "INSCRIÇÃO ESTADUAL", Q(de.IE)},
                           {W_ * 0.18, "HORA DA SAÍDA", Q(hora)}});
    y = local(t, y, n_.Retirada, QStringLiteral("INFORMAÇÕES DO LOCAL DE RETIRADA"));
    y = local(t, y, n_.Entrega, QStringLiteral("INFORMAÇÕES DO LOCAL DE ENTREGA"));
    y = fatura(t, y);
    y = duplicatas(t, y);
    y = pagamentos(t, y);
    y = impostos(t, y);
    y = transporte(t, y);
    t.height = y + 0.5;
  }

  double local(report::Band& t, double y, const TLocal& l, const QString& titulo) {
    // The street decides whether the location is printed at all: without it the title and both
    // rows are left out, even if other fields are filled.
    if (l.xLgr.empty()) return y;
    y = secao(t, y, titulo);
    y = linhaCaixas(t, y, {{W_ * 0.6, "NOME / RAZÃO SOCIAL", Q(l.xNome)},
                           {W_ * 0.22, "CNPJ / CPF", Q(FormatarCNPJouCPF(l.CNPJCPF))},
                           {W_ * 0.18, "INSCRIÇÃO ESTADUAL", Q(l.IE)}});
    return linhaCaixas(t, y, {{W_ * 0.36, "ENDEREÇO", Q(EnderecoLinha(l.xLgr, l.nro, l.xCpl, " - "))},
                              {W_ * 0.18, "BAIRRO / DISTRITO", Q(l.xBairro)},
                              {W_ * 0.1, "CEP", Q(FormatarCEP(l.CEP))},
                              {W_ * 0.18, "MUNICÍPIO", Q(l.xMun)},
                              {W_ * 0.05, "UF", Q(l.UF)},
                              {W_ * 0.13, "TELEFONE / FAX", Q(FormatarFone(l.fone))}});
  }

  double fatura(report::Band& t, double y) {
    if (!d_.ExibeCampoFatura) return y;
    const TFat& f = n_.Cobr.Fat;
    std::string pagamento;
    bool mostra = true;
    // Below 4.0 the text comes from indPag, and cash or term payment shows the box even without an
    // invoice number. With any other indPag, and from 4.0 on, the box needs nFat.
    if (n_.infNFe.Versao() < 4.0) {
      switch (n_.Ide.indPag) {
        case ipVista: pagamento = "PAGAMENTO A VISTA"; break;
        case ipPrazo: pagamento = "PAGAMENTO A PRAZO"; break;
        default:
          pagamento = "OUTROS";
          mostra = !f.nFat.empty();
      }
    } else {
      pagamento = "DADOS DA FATURA";
      mostra = !f.nFat.empty();
    }
    if (!mostra) return y;
    y = secao(t, y, QStringLiteral("FATURA"));
    // Without an invoice number the last four boxes are still drawn, with no title or value, so
    // the row spans the full width.
    const bool com = !f.nFat.empty();
    const double w = W_ / 5;
    return linhaCaixas(t, y, {{w, n_.infNFe.Versao() < 4.0 ? "PAGAMENTO" : "", Q(pagamento)},
                              {w, com ? "NÚMERO" : "", com ? Q(f.nFat) : QString()},
                              {w, com ? "VALOR ORIGINAL" : "", com ? Q(Moeda(f.vOrig)) : QString()},
                              {w, com ? "VALOR DESCONTO" : "", com ? Q(Moeda(f.vDesc)) : QString()},
                              {w, com ? "VALOR LÍQUIDO" : "", com ? Q(Moeda(f.vLiq)) : QString()}});
  }

  // Four entries a row: number, due date and value of each instalment.
  double duplicatas(report::Band& t, double y) {
    const std::size_t total = std::min<std::size_t>(n_.Cobr.Dup.Count(), kDuplicatasNoQuadro);
    if (total == 0) return y;
    y = secao(t, y, QStringLiteral("DUPLICATAS"));
    const double w = W_ / 4, hl = 3;
    // Rounds up to whole rows: 5 instalments need (5 + 3) / 4 = 2 rows, and so do 8. The frame is
    // then 3 + 3 * 2 = 9 high, the first 3 being the column titles.
    const std::size_t linhas = (total + 3) / 4;
    t.addFrame(R(0, y, W_, 3 + hl * double(linhas)));
    // All four groups get titles and dividers, even when there are fewer than four instalments.
    for (int c = 0; c < 4; ++c) {
      const double x = w * c;
      if (c) t.addVLine(x, y, y + 3 + hl * double(linhas));
      Texto(t, R(x + 1, y + 0.3, w * 0.35, 2.6), QStringLiteral("Nº DUPLICATA"), fTitulo_);
      Texto(t, R(x + w * 0.36, y + 0.3, w * 0.3, 2.6), QStringLiteral("VENC."), fTitulo_);
      Texto(t, R(x + w * 0.66, y + 0.3, w * 0.32, 2.6), QStringLiteral("VALOR"), fTitulo_, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (std::size_t i = 0; i < total; ++i) {
      const TDupCollectionItem& dup = n_.Cobr.Dup[i];
      // Fills row by row, not column by column: i = 5 lands in the second group (5 % 4 = 1) of the
      // second row (5 / 4 = 1), at x = w and y + 6.
      const double x = w * double(i % 4), yl = y + 3 + hl * double(i / 4);
      Texto(t, R(x + 1, yl, w * 0.35, hl), Q(dup.nDup), fItem_);
      Texto(t, R(x + w * 0.36, yl, w * 0.3, hl), Q(DataBR(dup.dVenc)), fItem_);
      Texto(t, R(x + w * 0.66, yl, w * 0.32, hl), Q(Moeda(dup.vDup)), fItem_, Qt::AlignRight | Qt::AlignVCenter);
    }
    return y + 3 + hl * double(linhas);
  }

  double pagamentos(report::Band& t, double y) {
    // The grid is printed only when the payment option is eipQuadro; with any other setting, or
    // with no payments, y goes back unchanged.
    if (d_.ExibeCampoDePagamento != eipQuadro || n_.pag.empty()) return y;
    const std::size_t total = std::min<std::size_t>(n_.pag.Count(), kPagamentosNoQuadro);
    y = secao(t, y, QStringLiteral("PAGAMENTO"));
    const double w = W_ / 4, hl = 3;
    // Same rounding and row-by-row filling as in duplicatas(), with two columns in each group
    // instead of three.
    const std::size_t linhas = (total + 3) / 4;
    t.addFrame(R(0, y, W_, 3 + hl * double(linhas)));
    for (int c = 0; c < 4; ++c) {
      const double x = w * c;
      if (c) t.addVLine(x, y, y + 3 + hl * double(linhas));
      Texto(t, R(x + 1, y + 0.3, w * 0.6, 2.6), QStringLiteral("DESCRIÇÃO"), fTitulo_);
      Texto(t, R(x + w * 0.6, y + 0.3, w * 0.38, 2.6), QStringLiteral("VALOR"), fTitulo_, Qt::AlignRight | Qt::AlignVCenter);
    }
    for (std::size_t i = 0; i < total; ++i) {
      const TpagCollectionItem& p = n_.pag[i];
      const double x = w * double(i % 4), yl = y + 3 + hl * double(i / 4);
      Texto(t, R(x + 1, yl, w * 0.6, hl), Q(FormaPagamentoToDescricao(p.tPag, p.xPag).substr(0, 22)), fItem_);
      Texto(t, R(x + w * 0.6, yl, w * 0.38, hl), Q(Moeda(p.vPag)), fItem_, Qt::AlignRight | Qt::AlignVCenter);
    }
    return y + 3 + hl * double(linhas);
  }

  double impostos(report::Band& t, double y) {
    const TICMSTot& tot = n_.Total.ICMSTot;
    y = secao(t, y, QStringLiteral("CÁLCULO DO IMPOSTO"));
    const auto dir = Qt::AlignRight | Qt::AlignVCenter;
    // The approximate taxes box needs both a positive total and the trbNormal setting.
    const bool tributos = tot.vTotTrib.isPositive() && d_.ImprimeTributos == trbNormal;
    // The divisor must equal the number of entries put in l1, or the row will not fill W_: at 198
    // wide, six boxes are 33 each and five are 39.6.
    const double w = W_ / (tributos ? 6 : 5);
    std::vector<std::tuple<double, QString, QString>> l1{
        {w, "BASE DE CÁLCULO DO ICMS", Q(Moeda(tot.vBC))},
        {w, "VALOR DO ICMS", Q(Moeda(tot.vICMS))},
        {w, "BASE CÁLC. ICMS SUBST.", Q(Moeda(tot.vBCST))},
        {w, "VALOR DO ICMS SUBST.", Q(Moeda(tot.vST))}};
    // Added before the products total, so that the total stays the last box of the row in both
    // cases.
    if (tributos) l1.emplace_back(w, "VALOR APROX. DOS TRIBUTOS", Q(Moeda(tot.vTotTrib)));
    l1.emplace_back(w, "VALOR TOTAL DOS PRODUTOS", Q(Moeda(tot.vProd)));
    y = linhaCaixas(t, y, l1, dir);
    const double w2 = W_ / 6;
    return linhaCaixas(t, y, {{w2, "VALOR DO FRETE", Q(Moeda(tot.vFrete))},
                              {w2, "VALOR DO SEGURO", Q(Moeda(tot.vSeg))},
                              {w2, "DESCONTO", Q(Moeda(tot.vDesc))},
                              {w2, "OUTRAS DESP. ACESS.", Q(Moeda(tot.vOutro))},
                              {w2, "VALOR DO IPI", Q(Moeda(tot.vIPI))},
                              {w2, "VALOR TOTAL DA NOTA", Q(Moeda(tot.vNF))}},
                       dir);
  }

  double transporte(report::Band& t, double y) {
    const TTransp& tr = n_.Transp;
    y = secao(t, y, QStringLiteral("TRANSPORTADOR / VOLUMES TRANSPORTADOS"));
    y = linhaCaixas(t, y, {{W_ * 0.3, "RAZÃO SOCIAL", Q(tr.Transporta.xNome)},
                           {W_ * 0.18, "FRETE POR CONTA",
                            Q(ModalidadeFreteToDescricao(tr.modFrete, VersaoDFDe(n_.infNFe.Versao())))},
                           {W_ * 0.12, "CÓDIGO ANTT", Q(tr.veicTransp.RNTC)},
                           {W_ * 0.12, "PLACA DO VEÍCULO", Q(tr.veicTransp.placa)},
                           {W_ * 0.05, "UF", Q(tr.veicTransp.UF)},
                           {W_ * 0.23, "CNPJ / CPF", Q(FormatarCNPJouCPF(tr.Transporta.CNPJCPF))}});
    y = linhaCaixas(t, y, {{W_ * 0.42, "ENDEREÇO", Q(tr.Transporta.xEnder)},
                           {W_ * 0.3, "MUNICÍPIO", Q(tr.Transporta.xMun)},
                           {W_ * 0.05, "UF", Q(tr.Transporta.UF)},
                           {W_ * 0.23, "INSCRIÇÃO ESTADUAL", Q(tr.Transporta.IE)}});
    // One row per volume; the first carries the titles.
    const std::size_t vols = std::max<std::size_t>(1, tr.Vol.Count());
    const double hTit = 2.6, hl = 3.2;
    const double alto = hTit + hl * double(vols) + 0.4;
    // The widths, the titles and the array from ValoresDoVolume() are matched by position, so a
    // change of order has to be made in all three.
    const double ws[6] = {W_ * 0.12, W_ * 0.2, W_ * 0.2, W_ * 0.16, W_ * 0.16, W_ * 0.16};
    const char* tit[6] = {"QUANTIDADE", "ESPÉCIE", "MARCA", "NUMERAÇÃO", "PESO BRUTO", "PESO LÍQUIDO"};
    double x = 0;
    for (int c = 0; c < 6; ++c) {
      t.addFrame(R(x, y, ws[c], alto));
      Texto(t, R(x + 0.6, y + 0.2, ws[c] - 1.2, hTit), QString::fromUtf8(tit[c]), fTitulo_);
      x += ws[c];
    }
    // Runs over the real count and not over vols, which is 1 when the list is empty and would then
    // read an entry that does not exist.
    for (std::size_t v = 0; v < tr.Vol.Count(); ++v) {
      const TVolCollectionItem& vol = tr.Vol[v];
      const std::array<QString, 6> vals = danfe::ValoresDoVolume(vol);
      x = 0;
      for (int c = 0; c < 6; ++c) {
        // Quantity and the two weights, columns 0, 4 and 5, are aligned right; the descriptive
        // columns are aligned left.
        danfe::MenosLarguraPDF(
            Texto(t, R(x + 0.8, y + hTit + hl * double(v), ws[c] - 1.6, hl), vals[c], fValor_,
                  c >= 4 || c == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter),
            difPDF_);
        x += ws[c];
      }
    }
    return y + alto;
  }

  // ---- items ---------------------------------------------------------------------------------
  struct Coluna {
    QString titulo;
    // Zero or less takes the column out of the table: it gets no title and no cell, and the
    // columns after it move left.
    double w;
    Qt::Alignment al;
  };

  // Sets up the item table in three steps: column widths, the title row, then one detail row whose
  // labels are refilled for each item by the record callback. Columns are matched by index
  // throughout, so cols, cel and textos must keep the same order.
  void itens() {
    const bool desconto = d_.ManterColunaDesconto(n_.Total.ICMSTot.vDesc);
    const double wCod = U(d_.LarguraCodProd);
    const auto dir = Qt::AlignRight | Qt::AlignTop;
    const auto esq = Qt::AlignLeft | Qt::AlignTop;
    const auto cen = Qt::AlignHCenter | Qt::AlignTop;
    // Fixed columns after the description; quantity to discount share their space when
    // the discount column is hidden.
    const double escala = W_ / 198.9;
    double wQtd = 12 * escala, wVu = 13 * escala, wVt = 14 * escala, wDesc = 12 * escala;
    // The four widths are shared among three columns with their sum unchanged. At 198 wide the sum
    // is about 50.77; a third, cut down to one decimal, gives 16.9 for quantity and unit value,
    // and the total value takes the remaining 16.97.
    if (!desconto) {
      const double soma = wQtd + wVu + wVt + wDesc;
      wQtd = wVu = std::floor(soma / 3 * 10) / 10;
      wVt = soma - wQtd - wVu;
      wDesc = 0;
    }
    std::vector<Coluna> cols{
        {danfe::TituloCodigoProduto(wCod), wCod, esq},
        {QString(), 0, esq},
        {QStringLiteral("NCM / SH"), 12 * escala, cen},
        {n_.Emit.CRT == crtSimplesNacional ? QStringLiteral("CSOSN\n/ CST") : QStringLiteral("CST"), 7 * escala, cen},
        {QStringLiteral("CFOP"), 7.5 * escala, cen},
        {QStringLiteral("UNID."), 7.5 * escala, cen},
        {wQtd < U(48) ? QStringLiteral("QUANT.") : QStringLiteral("QUANTIDADE"), wQtd, dir},
        {wVu < U(62) ? QStringLiteral("VALOR\nUNITÁRIO") : QStringLiteral("VALOR UNITÁRIO"), wVu, dir},
        {wVt < U(53) ? QStringLiteral("VALOR\nTOTAL") : QStringLiteral("VALOR TOTAL"), wVt, dir},
        {QStringLiteral("DESCONTO"), wDesc, dir},
        {QStringLiteral("BASE\nCÁLC. ICMS"), 12.5 * escala, dir},
        {QStringLiteral("VALOR\nI.C.M.S."), 11 * escala, dir},
        {QStringLiteral("VALOR\nI.P.I."), 10 * escala, dir},
        {QStringLiteral("ALÍQ.\nICMS"), 7.5 * escala, dir},
        {QStringLiteral("ALÍQ.\nIPI"), 7.5 * escala, dir}};
    double fixo = 0;
    for (const Coluna& c : cols) fixo += c.w;
    // The description gets what is left; its own width was 0 in the sum above. At a scale of 1 the
    // other columns take 133.5 plus the code column, leaving 65.4 less wCod, so LarguraCodProd
    // must leave room for it.
    cols[1].w = W_ - fixo;
    cols[1].titulo = cols[1].w < U(73) ? QStringLiteral("DESCR. PROD. / SERV.") : QStringLiteral("DESCRIÇÃO DO PRODUTO / SERVIÇO");

    report::Band& ch = r_.main.band(report::BandKind::ColumnHeader, 10);
    double y = 0;
    // The status and contingency strips sit above the item titles in this band. Each one is
    // optional and pushes y down only when drawn: a contingency notice with its entry line takes 6
    // + 3.5 + 0.5 = 10.
    if (!status_.faixa.empty()) {
      form::Faixa(ch, R(0, y, W_, 7), Q(status_.faixa), form::Fonte(fam_, 12, true));
      y += 7.5;
    }
    const danfe::AvisoContingencia aviso = danfe::Contingencia(n_);
    if (!aviso.aviso.empty()) {
      form::Faixa(ch, R(0, y, W_, 6), Q(aviso.aviso), form::Fonte(fam_, 9, true));
      y += 6;
      if (!aviso.entrada.empty()) {
        Texto(ch, R(0, y, W_, 3.5), Q(aviso.entrada), form::Fonte(fam_, 7), Qt::AlignCenter);
        y += 3.5;
      }
      y += 0.5;
    }
    report::Label& titulo = Texto(ch, R(0, y, W_, 3.2), QStringLiteral("DADOS DO PRODUTO / SERVIÇOS"), fSecao_);
    y += 3.2;
    double x = 0;
    for (const Coluna& c : cols) {
      if (c.w <= 0) continue;
      ch.addFrame(R(x, y, c.w, 6));
      Texto(ch, R(x + 0.3, y, c.w - 0.6, 6), c.titulo, fTitulo_, Qt::AlignCenter);
      x += c.w;
    }
    ch.height = y + 6;
    continuarCabecalhoDosItens(ch, &titulo);

    // One row per item.
    const double hItem = std::max(U(d_.EspacoEntreProdutos >= 13 ? d_.EspacoEntreProdutos : 12), 3.0);
    report::Band& det = r_.main.band(report::BandKind::Detail, hItem);
    report::Frame& fundo = det.addFrame(R(0, 0, W_, hItem), 0);
    // The frame has no borders; it serves only to carry the background colour of alternate rows.
    fundo.borders = {};
    std::vector<report::Label*> cel;
    x = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (cols[i].w <= 0) {
        // A hidden column keeps its place as a null entry, so that index i still means the same
        // column here and in the texts of the record callback.
        cel.push_back(nullptr);
        continue;
      }
      report::Label& l = form::Memo(det, R(x + 0.4, 0.3, cols[i].w - 0.8, hItem - 0.6), QString(), fItem_, cols[i].al);
      l.autoStretch = true;
      cel.push_back(&l);
      x += cols[i].w;
    }
    report::Line& sep = det.addHLine(hItem, 0, W_, 0.1);
    sep.style = Qt::DotLine;
    // The separate information row of an item.
    report::Section& sub = r_.main.addSubDetail();
    report::Band& inf = sub.band(report::BandKind::Detail, 3.2);
    report::Label& infTexto = form::Memo(inf, R(wCod + 0.4, 0.2, W_ - wCod - 0.8, 2.8), QString(), fItem_);
    infTexto.autoStretch = true;
    Estado* st = &st_;
    const TRUDaNFeDANFeRL* d = &d_;
    const TNFe* nfe = &n_;
    // Gives one record at most for each item, read through st->item, so the main callback must
    // have set the index first. Semicolons in the text become line breaks, and an empty text
    // returns false, which leaves the row out.
    sub.onDataRecord = [st, d, nfe, &infTexto](int n) {
      if (n > 1 || d->ExibeInforAdicProduto != infSeparadamente) return false;
      QString t = Q(rtl::Trim(nfe->Det[static_cast<std::size_t>(st->item)].infAdProd));
      t.replace(QLatin1Char(';'), QLatin1Char('\n'));
      infTexto.text = t;
      return !t.isEmpty();
    };
    const QColor destaque(0xE5, 0xE5, 0xE5);
    // n counts from 1 while Det counts from 0. Returning false past the last item ends the list,
    // and does so at once when there are no items. The index is stored before anything else, for
    // the information row.
    r_.main.onDataRecord = [st, d, nfe, cel, &fundo, destaque](int n) {
      if (n > static_cast<int>(nfe->Det.Count())) return false;
      st->item = n - 1;
      const TDetCollectionItem& it = nfe->Det[static_cast<std::size_t>(n - 1)];
      const TProd& p = it.Prod;
      const TImposto& im = it.Imposto;
      const danfe::TextosItem ti = danfe::TextosDoItem(*d, *nfe, static_cast<std::size_t>(n - 1));
      const std::string& un = ti.unidade;
      const std::string& qt = ti.quantidade;
      const std::string& vu = ti.valorUnitario;
      const std::string& cst = ti.cst;
      // One text for each entry of cols, in the same order, including those of hidden columns. A
      // new column needs an entry in both lists, since the loop below runs to the size of cel.
      const std::string textos[] = {d->ManterCodigo(p.cEAN, p.cProd),
                                    d->ManterXProd(*nfe, n - 1),
                                    p.NCM,
                                    cst,
                                    p.CFOP,
                                    un,
                                    qt,
                                    vu,
                                    Moeda(p.vProd),
                                    Moeda(p.vDesc),
                                    Moeda(im.ICMS.vBC),
                                    Moeda(im.ICMS.vICMS),
                                    Moeda(im.IPI.vIPI),
                                    Moeda(im.ICMS.pICMS),
                                    Moeda(im.IPI.pIPI)};
      for (std::size_t i = 0; i < cel.size(); ++i)
        if (cel[i]) cel[i]->text = Q(textos[i]);
      // Even items get the grey fill. The frame is the same one for every row, so the odd items
      // have to reset it or they would keep the colour of the row before.
      fundo.fill = d->AlternaCoresProdutos && n % 2 == 0 ? destaque : QColor();
      return true;
    };
  }

  // ---- additional data: footer of the first page, overflow after the items -----------------
  void dadosAdicionais() {
    // Builds the first page's footer from top to bottom and adds up its height, then passes on any
    // text that did not fit.
    const double hCaixa = U(120);
    const bool issqn = danfe::MostraISSQN(d_, n_);
    report::Band& f = r_.band(report::BandKind::PageFooter, 10);
    double y = 0;
    if (issqn) {
      y = secao(f, y, QStringLiteral("CÁLCULO DO ISSQN"));
      const auto dir = Qt::AlignRight | Qt::AlignVCenter;
      y = linhaCaixas(f, y, {{W_ / 4, "INSCRIÇÃO MUNICIPAL", Q(n_.Emit.IM)},
                             {W_ / 4, "VALOR TOTAL DOS SERVIÇOS", Q(Moeda(n_.Total.ISSQNtot.vServ))},
                             {W_ / 4, "BASE DE CÁLCULO DO ISSQN", Q(Moeda(n_.Total.ISSQNtot.vBC))},
                             {W_ / 4, "VALOR DO ISSQN", Q(Moeda(n_.Total.ISSQNtot.vISS))}},
                      dir);
    }
    y = secao(f, y, QStringLiteral("DADOS ADICIONAIS"));
    const double wInf = W_ * 0.62;
    f.addFrame(R(0, y, wInf, hCaixa + 3));
    Texto(f, R(0.6, y + 0.2, wInf - 1.2, 2.6), QStringLiteral("INFORMAÇÕES COMPLEMENTARES"), fTitulo_);
    const QFont fInf = form::Fonte(QStringLiteral("Times New Roman"), d_.Fonte.TamanhoFonteInformacoesComplementares * 0.8);
    // The memo starts empty, because DividirTexto() needs it, with its width and font already set,
    // to find out how much of the text fits.
    report::Label& memo = form::Memo(f, R(0.8, y + 3, wInf - 1.6, hCaixa), QString(), fInf);
    memo.autoStretch = false;
    const QString texto = Q(danfe::TextoDadosAdicionais(d_, n_, kDuplicatasNoQuadro, kPagamentosNoQuadro));
    QString cabe = texto, resto;
    // With the fixed box the text is split at hCaixa and the rest goes to resto. With automatic
    // expansion the memo stretches instead and resto stays empty, so no continuation is created.
    if (!d_.ExpandirDadosAdicionaisAuto) std::tie(cabe, resto) = DividirTexto(texto, memo, hCaixa);
    else memo.autoStretch = true;
    memo.text = cabe;
    // The notice for the test environment takes precedence over the one from the status; both use
    // the same place in the middle of the box, so only one is drawn.
    if (n_.Ide.tpAmb == taHomologacao)
      Texto(f, R(0, y + hCaixa / 2, wInf, 6), QStringLiteral("AMBIENTE DE HOMOLOGAÇÃO - NF-E SEM VALOR FISCAL"),
            form::Fonte(fam_, 10, true), Qt::AlignCenter, Qt::gray);
    else if (!status_.semValor.empty())
      Texto(f, R(0, y + hCaixa / 2, wInf, 6), Q(status_.semValor), form::Fonte(fam_, 10, true), Qt::AlignCenter,
            Qt::gray);
    f.addFrame(R(wInf, y, W_ - wInf, hCaixa + 3));
    Texto(f, R(wInf + 0.6, y + 0.2, W_ - wInf - 1.2, 2.6), QStringLiteral("RESERVADO AO FISCO"), fTitulo_);
    form::Memo(f, R(wInf + 0.8, y + 3, W_ - wInf - 1.6, hCaixa), Q(n_.procNFe.xMsg), fInf).autoStretch = false;
    y += hCaixa + 3;
    if (!d_.Usuario.empty()) Texto(f, R(0, y, W_ / 2, 3), Q(danfe::LinhaUsuario(d_)), form::Fonte(fam_, 5.5));
    if (!d_.Sistema.empty())
      Texto(f, R(W_ / 2, y, W_ / 2, 3), Q(d_.Sistema), form::Fonte(fam_, 5.5, false, true), Qt::AlignRight | Qt::AlignVCenter);
    y += 3;
    // The height is set after the stub is drawn, so that a stub at the foot is counted in the
    // band.
    if (d_.PosCanhoto == prRodape) y = canhotoEm(f, y + 1);
    f.height = y;

    // The summary band exists only when text was left over, so a document whose text fits gets
    // nothing after its items.
    if (!resto.isEmpty()) {
      report::Band& s = r_.main.band(report::BandKind::Summary, 6);
      continuacao(s, 0, W_, resto, fInf);
      quebraAntesDaContinuacao(s);
    }
  }

  // Two of the item callbacks and the header callback keep its address, so it must stay a member
  // and not become a local of the method that fills it.
  Estado st_;
  // Only a starting value: montar() replaces it with the printable width before any box is laid
  // out.
  double W_ = 198;
};

}  // namespace

// The builder is a temporary that lives until the end of this statement, long enough because
// montar() calls prepare() itself. danfe and nfe are reached by pointer from the callbacks, so
// they must stay alive until the function returns.
report::Document MontarDANFeRetrato(const TRUDaNFeDANFeRL& danfe, const TNFe& nfe, bool pdf) {
  return Montador(danfe, nfe, pdf).montar();
}

}  // namespace fiscal
