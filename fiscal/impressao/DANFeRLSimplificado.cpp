// The simplified DANFE: one narrow column (90 mm, as long as the note needs) with the key
// and its barcode, the issuer, the general data, the addressee, two lines per item,
// the totals, the invoice with every instalment, and the approximate taxes.
#include "fiscal/base/fscUtil.h"
#include "fiscal/codes/fscConversaoImpostos.h"
#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaNFeDANFeRL.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Q;
using form::Texto;

namespace {

// Joins the parts with ", " and ends with city and state. A number of "0" counts as no number, and
// an empty number, complement or district is left out along with its comma. Street "Rua A", number
// "0", district "Centro", city "Natal" and state "RN" give "Rua A, Centro, Natal/ RN".
std::string endereco(const TEndereco& e) {
  std::string r = e.xLgr;
  if (e.nro != "0" && !e.nro.empty()) r += ", " + e.nro;
  if (!e.xCpl.empty()) r += ", " + e.xCpl;
  if (!e.xBairro.empty()) r += ", " + e.xBairro;
  return r + ", " + e.xMun + "/ " + e.UF;
}

}  // namespace

// Lays the bands out from top to bottom with y as a cursor: each piece is placed at y, y moves
// past it, and the band's height is taken from y once its contents are placed. Bands have their
// own origin, so y restarts for each. The detail handler keeps pointers to d and n, so both must
// stay alive until prepare has run.
report::Document MontarDANFeSimplificado(const TRUDaNFeDANFeRL& d, const TNFe& n) {
  report::Report r;
  r.page = report::PageSetup::roll(90);
  TDFeReportFortes::AjustarReport(r, d);
  TDFeReportFortes::AjustarMargem(r, d);
  r.title = Q("NF-e: " + rtl::FormatFloat("000,000,000", n.Ide.nNF));
  // Read after AjustarReport and AjustarMargem, so that whatever they change in the page or its
  // margins is already in W. The column fractions below depend on it.
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const QString fam = QStringLiteral("Times New Roman");
  const QFont f7 = form::Fonte(fam, 7), f7b = form::Fonte(fam, 7, true), f6 = form::Fonte(fam, 6);
  // The ID carries a text prefix before the key's digits; the barcode and the printed key both
  // need the digits alone.
  const std::string chave = SomenteDigitos(n.infNFe.ID);
  const TStatusDANFe status = StatusDANFe(n, d.Cancelada);

  report::Band& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  Texto(t, {0, y, W, 5}, QStringLiteral("DANFE Simplificado da NF-e"), form::Fonte(fam, 10, true), Qt::AlignCenter);
  y += 5.5;
  form::BarrasChave(t, {2, y, W - 4, 11}, chave).name = "barras_chave";
  y += 11.5;
  Texto(t, {0, y, W, 3}, QStringLiteral("CHAVE DE ACESSO"), f6, Qt::AlignCenter);
  y += 3;
  report::Label& lc = Texto(t, {0, y, W, 3.5}, Q(FormatarChaveAcesso(chave)), f7b, Qt::AlignCenter);
  TDFeReportFortes::DiminuirFonteSeNecessario(lc, 4);
  y += 4;
  std::string tituloProt = "Protocolo de Autorização:";
  // The status code chooses the caption for normal and SCAN emission. Other emission types, and
  // codes that match none of the tests, keep the default caption with its colon.
  if (n.Ide.tpEmis == teNormal || n.Ide.tpEmis == teSCAN) {
    const int c = n.procNFe.cStat;
    if (c == 100) tituloProt = "Protocolo de Autorização";
    else if (StatusCancelada(c)) tituloProt = "Protocolo de Homologação de Cancelamento";
    else if (StatusDenegada(c)) tituloProt = "Protocolo de Denegação de Uso";
  }
  Texto(t, {0, y, W, 3}, Q(tituloProt), f6, Qt::AlignCenter);
  y += 3;
  // A protocol text given in d replaces number and time together; nothing of procNFe is added to
  // it. Otherwise the line is the protocol number, a space and the time of receipt.
  Texto(t, {0, y, W, 3.5},
        Q(!d.Protocolo.empty() ? d.Protocolo : n.procNFe.nProt + " " + DataHoraBR(n.procNFe.dhRecbto)), f7b,
        Qt::AlignCenter);
  y += 4;
  // The image is added before it is known whether a logo loads. If none does, it is hidden and y
  // stays put, so the issuer moves up instead of leaving a gap; if one does, y moves 19, the 18 of
  // the image plus 1 of space.
  report::Image& logo = t.addImage({0, y, 20, 18});
  const bool temLogo = TDFeReportFortes::CarregarLogo(logo, d.Logo);
  logo.visible = temLogo;
  if (temLogo) y += 19;
  form::Memo(t, {0, y, W, 9},
             Q(d.ManterNomeImpresso(n.Emit.xNome, n.Emit.xFant) + "\n" + endereco(n.Emit.EnderEmit) + "\nCNPJ: " +
               FormatarCNPJouCPF(n.Emit.CNPJCPF) + " IE: " + n.Emit.IE),
             f7, Qt::AlignHCenter | Qt::AlignTop)
      .autoStretch = true;
  y += 9.5;
  t.height = y;

  report::Band& ch = r.main.band(report::BandKind::ColumnHeader, 10);
  y = 0;
  ch.addHLine(y, 0, W);
  Texto(ch, {0, y, W, 5},
        n.Ide.tpEmis == teContingencia || n.Ide.tpEmis == teFSDA ? QStringLiteral("CONTINGENCIA FS-DA")
                                                                  : QStringLiteral("EMISSÃO NORMAL"),
        form::Fonte(fam, 10), Qt::AlignCenter);
  y += 5;
  Texto(ch, {0, y, W * 0.7, 3.5}, QStringLiteral("0 - ENTRADA / 1 - SAÍDA"), f7);
  ch.addFrame({W * 0.72, y, 4, 3.5});
  Texto(ch, {W * 0.72, y, 4, 3.5}, QString::number(n.Ide.tpNF == tnSaida ? 1 : 0), f7b, Qt::AlignCenter);
  y += 4;
  Texto(ch, {0, y, W, 3.5},
        Q("Número: " + rtl::FormatFloat("000,000,000", n.Ide.nNF) + " - Série: " + rtl::FormatFloat("000", n.Ide.serie)),
        f7b);
  y += 3.5;
  Texto(ch, {0, y, W, 3.5}, Q("Emissão: " + DataHoraBR(n.Ide.dEmi)), f7);
  y += 4;
  Texto(ch, {0, y, W, 3.5}, QStringLiteral("DESTINATÁRIO"), f7b);
  y += 3.5;
  // The tests run from weakest to strongest and the last that holds wins: contingency replaces the
  // status text, which replaces the homologation notice. A homologation note issued with teFSDA
  // therefore shows the contingency line. With no message y does not move and the addressee
  // follows at once.
  std::string msg;
  if (n.Ide.tpAmb == taHomologacao) msg = "HOMOLOGAÇÃO - SEM VALOR FISCAL";
  if (!status.texto.empty()) msg = status.texto;
  if (n.Ide.tpEmis == teContingencia || n.Ide.tpEmis == teFSDA)
    msg = "DANFE em Contingencia - impresso em decorrencia de problemas tecnicos";
  if (!msg.empty()) {
    Texto(ch, {0, y, W, 3.5}, Q(msg), f7b, Qt::AlignCenter, Qt::red);
    y += 3.5;
  }
  report::Label& dest = form::Memo(ch, {0, y, W, 9},
                                   Q(n.Dest.xNome + "\n" + endereco(n.Dest.EnderDest) + "\nCPF/CNPJ: " +
                                     FormatarCNPJouCPF(n.Dest.CNPJCPF) + " IE: " + n.Dest.IE),
                                   f7);
  dest.autoStretch = true;
  y += 9.5;
  // The first line of an item has 6 mm for the item number, wCod for the code, a gap of 0.5 and
  // the rest for the description. With W = 80 and wCod = 20 the description starts at 26.5 and is
  // 53.5 wide. The captions here and the labels of the detail band use the same positions and must
  // change together.
  const double wCod = form::U(d.LarguraCodProd);
  Texto(ch, {0, y, 6, 3}, QStringLiteral("Item"), f6);
  Texto(ch, {6, y, wCod, 3}, QStringLiteral("Codigo"), f6);
  Texto(ch, {6 + wCod + 0.5, y, W - 6 - wCod, 3}, QStringLiteral("Descrição do Produto"), f6);
  y += 3;
  // Left edges of the second item line, shared by captions and values. A column ends where the
  // next begins and the last ends at W. With W = 80 the edges are 0, 11.2, 20.8, 36, 44 and 61.6,
  // which leaves 18.4 for the item's value. Columns 4 and 5, the amounts, are right-aligned in
  // both places.
  const double c[6] = {0, W * 0.14, W * 0.26, W * 0.45, W * 0.55, W * 0.77};
  const char* tit[6] = {"Cfop", n.Emit.CRT == crtSimplesNacional ? "Csosn/Cst" : "Cst", "Qtd", "Und", "V.Unit. (R$)",
                        "V.Item (R$)"};
  for (int i = 0; i < 6; ++i)
    Texto(ch, {c[i], y, (i < 5 ? c[i + 1] : W) - c[i], 3}, QString::fromUtf8(tit[i]), f6,
          i >= 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
  y += 3;
  ch.addHLine(y, 0, W);
  ch.height = y + 0.3;

  report::Band& it = r.main.band(report::BandKind::Detail, 7);
  report::Label& lItem = Texto(it, {0, 0, 6, 3.2}, QString(), f7);
  report::Label& lCod = Texto(it, {6, 0, wCod, 3.2}, QString(), f7);
  report::Label& lDesc = form::Memo(it, {6 + wCod + 0.5, 0, W - 6.5 - wCod, 3.2}, QString(), f7);
  lDesc.autoStretch = true;
  // The labels are created once, empty, and refilled for each item. The handler keeps their
  // addresses, so the band must not move its labels when more are added.
  std::vector<report::Label*> l2;
  for (int i = 0; i < 6; ++i)
    l2.push_back(&Texto(it, {c[i], 3.4, (i < 5 ? c[i + 1] : W) - c[i], 3.2}, QString(), f7,
                        i >= 4 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter));
  it.addHLine(6.9, 0, W, 0.1);
  const TNFe* nfe = &n;
  const TRUDaNFeDANFeRL* dp = &d;
  // Supplies one item per call. k counts from 1, so k = 3 reads Det[2], and false ends the list; a
  // note without items ends at k = 1. The captures are pointers and references, not copies of the
  // note, and the labels belong to the band, so they outlast this function's local names.
  r.main.onDataRecord = [=, &lItem, &lCod, &lDesc](int k) {
    if (k > static_cast<int>(nfe->Det.Count())) return false;
    const TDetCollectionItem& det = nfe->Det[static_cast<std::size_t>(k - 1)];
    const TProd& p = det.Prod;
    lItem.text = Q(rtl::FormatFloat("000", k));
    lCod.text = Q(dp->ManterCodigo(p.cEAN, p.cProd));
    std::string desc = p.xProd;
    // The additional information shares the description's memo, after a blank line, so it
    // stretches with it and needs no label of its own.
    if (!det.infAdProd.empty()) desc += "\n\n InfAd: " + det.infAdProd;
    lDesc.text = Q(desc);
    const TICMS& icms = det.Imposto.ICMS;
    // The origin code goes in front of the tax code, and the issuer's regime decides which one:
    // origin 0 with CST 20 prints "020", origin 0 with CSOSN 102 prints "0102". The caption in tit
    // makes the same test on CRT.
    const std::string cst = OrigemMercadoriaToStr(icms.orig) + (nfe->Emit.CRT == crtSimplesNacional
                                                                    ? CSOSNIcmsToStr(icms.CSOSN)
                                                                    : CSTIcmsToStr(icms.CST));
    // The order must follow c and tit, since the three are matched by index.
    const std::string v[6] = {p.CFOP, cst, dp->FormatarQuantidade(p.qCom.toDouble()), p.uCom,
                              dp->FormatarValorUnitario(p.vUnCom.toDouble()), Moeda(p.vProd)};
    for (int i = 0; i < 6; ++i) l2[static_cast<std::size_t>(i)]->text = Q(v[i]);
    return true;
  };

  report::Band& s = r.main.band(report::BandKind::Summary, 10);
  y = 0.5;
  Texto(s, {0, y, W * 0.6, 3.5}, QStringLiteral("Qtde Total de Itens"), f7);
  // Counts the item lines of the note, not the sum of their quantities.
  Texto(s, {W * 0.6, y, W * 0.4, 3.5}, QString::number(n.Det.Count()), f7, Qt::AlignRight | Qt::AlignVCenter);
  y += 3.5;
  Texto(s, {0, y, W * 0.6, 3.5}, QStringLiteral("Valor Total"), f7b);
  Texto(s, {W * 0.6, y, W * 0.4, 3.5}, Q(Moeda(n.Total.ICMSTot.vNF)), f7b, Qt::AlignRight | Qt::AlignVCenter);
  y += 4.5;
  const TFat& fat = n.Cobr.Fat;
  bool mostraFatura = d.ExibeCampoFatura;
  std::string pagamento = "Fatura";
  // Below layout 4.0 indPag gives the payment text, and a missing invoice number hides the block
  // just for ipOutras: a 3.10 note with ipVista and no nFat still prints "PAGAMENTO A VISTA". From
  // 4.0 on indPag is not read, the text stays "Fatura" and the number is required.
  // ExibeCampoFatura off hides the block in both cases.
  if (n.infNFe.Versao() < 4.0) {
    pagamento = n.Ide.indPag == ipVista ? "PAGAMENTO A VISTA" : n.Ide.indPag == ipPrazo ? "PAGAMENTO A PRAZO" : "OUTROS";
    if (n.Ide.indPag == ipOutras) mostraFatura = mostraFatura && !fat.nFat.empty();
  } else {
    mostraFatura = mostraFatura && !fat.nFat.empty();
  }
  if (mostraFatura) {
    Texto(s, {0, y, W, 3.5}, QStringLiteral("FATURA"), f7b);
    y += 3.5;
    Texto(s, {0, y, W, 3.2}, QString::fromUtf8("PAGAMENTO: ") + Q(pagamento), f6);
    y += 3.2;
    Texto(s, {0, y, W, 3.2},
          Q("NÚMERO: " + fat.nFat + "  Valor: " + Moeda(fat.vOrig) + "  Desconto: " + Moeda(fat.vDesc) +
            "  Valor Liquido: " + Moeda(fat.vLiq)),
          f6);
    y += 3.7;
  }
  // Every instalment prints, one a line.
  if (!n.Cobr.Dup.empty()) {
    // This table does not look at mostraFatura; having one instalment is enough. Each row adds 3
    // mm to the summary, so three instalments take 3.5 + 3 + 9 + 0.5 = 16 mm.
    Texto(s, {0, y, W, 3.5}, QStringLiteral("DUPLICATAS"), f7b);
    y += 3.5;
    Texto(s, {0, y, W * 0.4, 3}, QStringLiteral("Nº DUPLICATA"), f6);
    Texto(s, {W * 0.4, y, W * 0.3, 3}, QStringLiteral("VENC."), f6);
    Texto(s, {W * 0.7, y, W * 0.3, 3}, QStringLiteral("VALOR"), f6, Qt::AlignRight | Qt::AlignVCenter);
    y += 3;
    for (const TDupCollectionItem& dup : n.Cobr.Dup) {
      Texto(s, {0, y, W * 0.4, 3}, Q(dup.nDup), f6);
      Texto(s, {W * 0.4, y, W * 0.3, 3}, Q(DataBR(dup.dVenc)), f6);
      Texto(s, {W * 0.7, y, W * 0.3, 3}, Q(Moeda(dup.vDup)), f6, Qt::AlignRight | Qt::AlignVCenter);
      y += 3;
    }
    y += 0.5;
  }
  const rtl::Decimal vNF = n.Total.ICMSTot.vNF, trib = n.Total.ICMSTot.vTotTrib;
  // A note with a total of zero prints 0 percent instead of dividing by zero. Taxes of 31.50 on a
  // total of 150.00 give 21.
  const double perc = vNF.isZero() ? 0 : trib.toDouble() / vNF.toDouble() * 100;
  Texto(s, {0, y, W, 3.5}, Q("Valor aprox. dos tributos: " + Moeda(trib) + "(" + FormatarMoeda(perc) + "%)(Fonte: IBPT)"),
        f6);
  y += 4;
  s.addHLine(y, 0, W);
  // Set last, because the invoice block and the number of instalments decide where y ends.
  s.height = y + 0.5;
  return r.prepare();
}

}  // namespace fiscal
