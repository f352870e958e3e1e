// The service invoice in the SimplISS arrangement: a compact header with the series and
// the certification code, provider and customer blocks, the description (repeated with
// the item titles on each page), the tax band with the service classification and the
// note's other lines, observations with the link's QR code, and the optional stub.
#include "fiscal/impressao/DANFSeComum.h"
// (first: it guards the model against the Qt keyword macros)

#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Q;
using form::Texto;
using form::U;

namespace {

const QString kFonte = QStringLiteral("Arial");

// A caption and its value on one line; returns the value's label.
report::Label& par(report::Band& b, double x, double y, double w, const QString& legenda, const std::string& valor,
                   double h = 4) {
  const QFont fc = form::Fonte(kFonte, 7), fv = form::Fonte(kFonte, 7, true);
  const double wl = std::min(w, report::Label::textWidth(legenda, fc) + 1);
  Texto(b, {x, y, wl, h}, legenda, fc);
  return Texto(b, {x + wl, y, std::max(0.0, w - wl), h}, Q(valor), fv);
}

// A situation outside the three cases gives an empty text, so the cell in the tax band keeps its
// caption and shows no value.
std::string recolhimento(nfse::TnfseSituacaoTributaria v) {
  switch (v) {
    case nfse::stRetencao: return "Com Retenção";
    case nfse::stNormal: return "Sem Retenção";
    case nfse::stSubstituicao: return "Substituição";
    default: return {};
  }
}

}  // namespace

// Bands are filled from top to bottom with a running y, and a band's height is set once its last
// line is placed. A null provedor is accepted: the texts that depend on it come out empty.
// detalhar has an effect only when the note has items.
report::Document MontarDANFSeSimplISS(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n, const std::string& quebra,
                                      bool detalhar, nfse::TRUDaNFSeXProvider* provedor) {
  report::Report r;
  danfse::Pagina(r, d, n);
  // Usable width between the margins. It is read after danfse::Pagina has been given the report,
  // and the columns below are fractions of it or offsets within it.
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const QFont fc = form::Fonte(kFonte, 7), fv = form::Fonte(kFonte, 7, true), fs = form::Fonte(kFonte, 8, true);
  const TPrestadorConfig& p = d.Prestador;
  const std::string numero = danfse::NumeroOnze(n.Numero);
  const std::string emissao = rtl::FormatDateTime("dd/mm/yyyy hh:nn", n.DataEmissao);

  // Header, every page.
  report::Band& h = r.band(report::BandKind::PageHeader, U(97));
  // The frame stops 5 short of the band's end to leave room for the provider caption, which
  // belongs to this band and so repeats with it on later pages.
  h.addFrame({0, 0, W, U(97) - 5});
  report::Image& logo = h.addImage({1, 1, U(60), U(60)});
  // The result of the load decides visibility, so a logo that could not be loaded does not print
  // as an empty image.
  logo.visible = TDFeReportFortes::CarregarLogo(logo, d.Logo);
  // Stretching is off to hold the city text within U(56); growing would push it into the document
  // title that starts at U(58).
  form::Memo(h, {U(64), 1, U(493), U(56)}, Q(danfse::PontoEVirgula(d.Prefeitura)), form::Fonte(kFonte, 9, true),
             Qt::AlignHCenter | Qt::AlignTop)
      .autoStretch = false;
  Texto(h, {U(64), U(58), U(493), 5}, QStringLiteral("NOTA FISCAL DE SERVIÇOS ELETRÔNICA - NFS-E"), fs, Qt::AlignCenter);
  const double xd = U(565), wd = W - xd - 1;
  Texto(h, {xd, 1, wd, 3.5}, QStringLiteral("Número da Nota Fiscal"), fc);
  Texto(h, {xd, 4.5, wd, 4.5}, Q(numero), form::Fonte(kFonte, 10, true));
  par(h, xd, 9.5, wd, QStringLiteral("Série:"), "E");
  par(h, xd, 13.5, wd, QStringLiteral("Data Emissão:"), emissao);
  par(h, xd, 17.5, wd, QStringLiteral("Certificação:"), n.CodigoVerificacao);
  Texto(h, {0, U(97) - 5, W, 4.5}, QStringLiteral("DADOS DO PRESTADOR"), fs, Qt::AlignCenter);

  // Provider and customer, first page.
  report::Band& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  // Added first with a provisional height, and kept by reference so that the height can be
  // corrected once the provider lines are placed.
  report::Frame& quadroPrest = t.addFrame({0, 0, W, U(81)});
  report::Image& logoPrest = t.addImage({1, 1, U(60), U(60)});
  logoPrest.visible = TDFeReportFortes::CarregarLogo(logoPrest, p.Logo);
  // w2 is half of the space to the right of the logo. Lines with three fields split the two halves
  // by factors that add up to 2, such as 0.8 + 0.6 + 0.6; keep that sum when changing one of them.
  const double x0 = U(66), w2 = (W - x0) / 2;
  y = 1;
  par(t, x0, y, W - x0 - 1, QStringLiteral("Nome/Razão Social:"), p.RazaoSocial);
  y += 4;
  par(t, x0, y, W - x0 - 1, QStringLiteral("Nome Fantasia:"), p.NomeFantasia);
  y += 4;
  par(t, x0, y, w2 * 0.8, QStringLiteral("CPF/CNPJ:"), FormatarCNPJouCPF(p.CNPJ));
  par(t, x0 + w2 * 0.8, y, w2 * 0.6, QStringLiteral("Insc. Municipal:"), p.InscricaoMunicipal);
  par(t, x0 + w2 * 1.4, y, w2 * 0.6 - 1, QStringLiteral("Insc. Estadual:"), p.InscricaoEstadual);
  y += 4;
  std::string endereco = rtl::Trim(p.Endereco);
  // The number and the CEP bring their own separators and are skipped when empty, so no comma or
  // CEP caption is left without a value.
  if (!p.Numero.empty()) endereco += ", " + rtl::Trim(p.Numero);
  endereco += " " + p.Bairro + " - ";
  if (!p.CEP.empty()) endereco += " CEP: " + danfse::CepFormatado(p.CEP);
  par(t, x0, y, W - x0 - 1, QStringLiteral("Endereço:"), endereco);
  y += 4;
  par(t, x0, y, w2 * 1.2, QStringLiteral("Município:"), rtl::Trim(p.Municipio));
  par(t, x0 + w2 * 1.2, y, w2 * 0.3, QStringLiteral("UF:"), rtl::Trim(p.UF));
  par(t, x0 + w2 * 1.5, y, w2 * 0.5 - 1, QStringLiteral("Compl.:"), rtl::Trim(p.Complemento));
  y += 4;
  par(t, x0, y, w2, QStringLiteral("Telefone:"), FormatarFone(rtl::Trim(p.Fone)));
  par(t, x0 + w2, y, w2 - 1, QStringLiteral("E-mail:"), rtl::Trim(p.EMail));
  // The last provider line starts at 21, so the text ends at 25.5. Taking the larger of that and
  // U(81) keeps both the logo and the lines inside the frame.
  y = std::max(U(81), y + 4.5);
  quadroPrest.rect.setHeight(y);
  y += 0.5;
  // Remembers where the customer block begins, because its frame is added after its lines, when
  // the final y is known.
  const double yTom = y;
  Texto(t, {0, y, W, 4.5}, QStringLiteral("DADOS DO TOMADOR"), fs, Qt::AlignCenter);
  y += 5;
  const nfse::TDadosTomador& to = n.Tomador;
  const double wm = W / 2;
  par(t, 1, y, W - 2, QStringLiteral("Nome/Razão Social:"), to.RazaoSocial);
  y += 4;
  par(t, 1, y, wm * 0.8, QStringLiteral("CPF/CNPJ:"), danfse::CpfCnpjTomador(to.IdentificacaoTomador.CpfCnpj));
  // The note's value goes in first and the one configured in d.Tomador second; the other customer
  // fields that use ValorOu follow the same order.
  par(t, wm * 0.8, y, wm * 0.6, QStringLiteral("Insc. Municipal:"),
      danfse::ValorOu(to.IdentificacaoTomador.InscricaoMunicipal, d.Tomador.InscricaoMunicipal));
  par(t, wm * 1.4, y, wm * 0.6 - 1, QStringLiteral("Insc. Estadual:"),
      danfse::ValorOu(to.IdentificacaoTomador.InscricaoEstadual, d.Tomador.InscricaoEstadual));
  y += 4;
  const nfse::TEndereco& e = to.Endereco;
  const std::string cep = danfse::CepFormatado(e.CEP);
  // The note's street decides the whole line. When it is empty, the configured address replaces
  // street, number and district together, while the CEP still comes from the note.
  const std::string endTom = !e.Endereco.empty() ? rtl::Trim(e.Endereco) + ", " + rtl::Trim(e.Numero) + " - " +
                                                       rtl::Trim(e.Bairro) + " - CEP: " + cep
                                                 : rtl::Trim(d.Tomador.Endereco) + " - CEP: " + cep;
  par(t, 1, y, W - 2, QStringLiteral("Endereço:"), endTom);
  y += 4;
  par(t, 1, y, wm * 1.2, QStringLiteral("Município:"), e.xMunicipio);
  par(t, wm * 1.2, y, wm * 0.3, QStringLiteral("UF:"), e.UF);
  par(t, wm * 1.5, y, wm * 0.5 - 1, QStringLiteral("Compl.:"), danfse::ValorOu(e.Complemento, d.Tomador.Complemento));
  y += 4;
  par(t, 1, y, wm, QStringLiteral("Telefone:"), danfse::FoneTomador(d, n));
  par(t, wm, y, wm - 1, QStringLiteral("E-mail:"), danfse::ValorOu(to.Contato.Email, d.Tomador.Email));
  y += 4.5;
  t.addFrame({0, yTom, W, y - yTom});
  // Replaces the provisional height of 10 given when the band was created.
  t.height = y + 0.5;

  // The description heads every page of the note; with item detail the item titles
  // follow it and one row prints per item, without it an empty row.
  report::Band& ch = r.main.band(report::BandKind::ColumnHeader, 10);
  Texto(ch, {0, 0, W, 4.5}, QStringLiteral("DISCRIMINAÇÃO DO SERVIÇO"), fs, Qt::AlignCenter);
  report::Label& desc = form::Memo(ch, {1, 5, U(732), 6}, Q(n.Servico.Discriminacao), fc);
  desc.autoStretch = true;
  const std::string carimbo = danfse::Carimbo(d, n);
  // The description starts at 5 and is 6 high before any stretching, so the next element goes at
  // 11. A stamp takes 7 more and moves the item titles to 18.
  double yc = 11;
  if (!carimbo.empty()) {
    Texto(ch, {0, yc, W, 7}, Q(carimbo), form::Fonte(kFonte, 15, true), Qt::AlignCenter, Qt::red);
    yc += 7;
  }
  const nfse::TDadosServico& s = n.Servico;
  // This one flag picks the titles in the column header, the row band and the row callback. They
  // have to agree, as the callback fills cells that exist only in the detailed layout.
  const bool itens = detalhar && !s.ItemServico.empty();
  // Six borders for five columns: column i runs from c[i] to c[i + 1]. The titles and the item
  // cells both use this table, which keeps them aligned; the last three columns are 0.10, 0.12 and
  // 0.13 of W.
  const double c[6] = {0, U(400), W * 0.65, W * 0.75, W * 0.87, W};
  if (itens) {
    const char* titulos[5] = {"Item", "Tributável", "Qtde", "Vl.Unitário R$", "Total R$"};
    for (int i = 0; i < 5; ++i) {
      ch.addFrame({c[i], yc, c[i + 1] - c[i], U(18)});
      Texto(ch, {c[i] + 0.8, yc, c[i + 1] - c[i] - 1.6, U(18)}, QString::fromUtf8(titulos[i]), fv,
            i >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
    }
    yc += U(18);
  }
  ch.addFrame({0, 0, W, yc});
  ch.height = yc;
  // The row callback holds this pointer instead of a copy of the note. It stays valid because
  // prepare() is called before this function returns.
  const nfse::TNFSe* nota = &n;
  if (itens) {
    report::Band& det = r.main.band(report::BandKind::Detail, U(18));
    std::vector<report::Label*> cel;
    for (int i = 0; i < 5; ++i) {
      det.addVLine(c[i], 0, U(18));
      // The item description is a memo that may grow over several lines, while the other four
      // cells are single-line labels. The texts start empty and are filled in for each row.
      report::Label& l = i == 0 ? form::Memo(det, {c[i] + 0.8, 0.5, c[i + 1] - c[i] - 1.6, U(18) - 1}, QString(), fc)
                                : Texto(det, {c[i] + 0.8, 0, c[i + 1] - c[i] - 1.6, U(18)}, QString(), fc,
                                        i >= 2 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
      l.autoStretch = i == 0;
      cel.push_back(&l);
    }
    det.addVLine(W, 0, U(18));
    // Rows are numbered from 1, so row 1 reads item 0, and returning false past the last item ends
    // the detail. The label pointers are captured by copy because the vector goes out of scope
    // before prepare() runs; the labels themselves belong to the band.
    r.main.onDataRecord = [nota, cel](int k) {
      if (k > static_cast<int>(nota->Servico.ItemServico.Count())) return false;
      const nfse::TItemServicoCollectionItem& it = nota->Servico.ItemServico[static_cast<std::size_t>(k - 1)];
      // The total of an item that has none is computed here, never written back.
      const rtl::Decimal total = danfse::TotalDoItem(it);
      cel[0]->text = Q(it.Descricao);
      // Any value other than snNao prints as "Sim", including one that was left unset.
      cel[1]->text = it.Tributavel == nfse::snNao ? QStringLiteral("Não") : QStringLiteral("Sim");
      cel[2]->text = Q(danfse::Moeda(it.Quantidade));
      cel[3]->text = Q(danfse::Moeda(it.ValorUnitario));
      cel[4]->text = Q(danfse::Moeda(total));
      return true;
    };
  } else {
    r.main.band(report::BandKind::Detail, U(21));
    // True for row 1 and false for row 2, which gives exactly one blank row.
    r.main.onDataRecord = [](int k) { return k == 1; };
  }

  // The tax band.
  report::Band& su = r.main.band(report::BandKind::Summary, 10);
  const nfse::TValores& v = s.Valores;
  y = 0.5;
  const double w4 = W / 4;
  const std::string nat = provedor ? provedor->NaturezaOperacaoDescricao(n.NaturezaOperacao) : std::string();
  // An empty description drops this caption too, whereas the three fields beside it print their
  // captions even without a value.
  if (!nat.empty()) par(su, 1, y, w4 - 1, QStringLiteral("Nat.Operação:"), nat);
  par(su, w4, y, w4, QStringLiteral("Tributação:"),
      provedor ? provedor->RegimeEspecialTributacaoDescricao(n.RegimeEspecialTributacao) : std::string());
  par(su, 2 * w4, y, w4, QStringLiteral("Opção Simples Nacional:"),
      provedor ? provedor->SimNaoDescricao(n.OptanteSimplesNacional) : std::string());
  par(su, 3 * w4, y, w4 - 1, QStringLiteral("Incentivador Cultural:"),
      provedor ? provedor->SimNaoDescricao(n.IncentivadorCultural) : std::string());
  y += 4.5;
  const nfse::TDadosConstrucaoCivil& cc = n.ConstrucaoCivil;
  // Either code is enough to open the block, so the other may print empty. Without both, y does
  // not move and no space is reserved.
  if (!cc.CodigoObra.empty() || !cc.Art.empty()) {
    Texto(su, {0, y, W, 4}, QStringLiteral("DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL"), fs, Qt::AlignCenter);
    y += 4;
    par(su, 1, y, W / 2 - 1, QStringLiteral("Código da Obra:"), cc.CodigoObra);
    par(su, W / 2, y, W / 2 - 1, QStringLiteral("Código ART:"), cc.Art);
    y += 4;
    su.addHLine(y, 0, W);
    y += 0.5;
  }
  std::string enquadramento;
  // The list code prints only along with its description: activity on a first line, then "code -
  // description". Without the description the activity stands alone, and with neither the section
  // is left out.
  if (!s.xItemListaServico.empty()) {
    if (!d.Atividade.empty()) enquadramento = "Atividade: " + d.Atividade + "\n";
    enquadramento += s.ItemListaServico + " - " + s.xItemListaServico;
  } else if (!d.Atividade.empty()) {
    enquadramento = "Atividade:" + d.Atividade;
  }
  if (!enquadramento.empty()) {
    Texto(su, {0, y, W, 4}, QStringLiteral("ENQUADRAMENTO DO SERVIÇO"), fs, Qt::AlignCenter);
    y += 4;
    report::Label& m = form::Memo(su, {1, y, W - 2, 4}, Q(enquadramento), fc);
    // The height is measured here instead of left to stretching at print time, because everything
    // below is placed from y and would be overlapped by a memo that grew later.
    m.autoStretch = false;
    m.rect.setHeight(std::max(4.0, m.neededHeight()));
    y += m.rect.height() + 0.5;
  }
  std::string rps = n.IdentificacaoRps.Numero;
  // The order is the layout: entries fill the grid from left to right, four to a row, so inserting
  // one shifts all those after it. The entries up to the net value hold amounts and the rate; the
  // remaining ones identify the note.
  const std::vector<std::pair<const char*, std::string>> campos = {
      {"Valor Tributável", danfse::Moeda(v.BaseCalculo)},
      {"Valor não Tributável", "0,00"},
      {"VALOR BRUTO DA NOTA", danfse::Moeda(v.ValorServicos)},
      {"Valor Total Deduções", danfse::Moeda(v.ValorDeducoes)},
      {"Desconto Incondicionado", danfse::Moeda(v.DescontoIncondicionado)},
      {"Desconto Condicionado", danfse::Moeda(v.DescontoCondicionado)},
      {"Base de Cálculo", danfse::Moeda(v.BaseCalculo)},
      {"Alíquota", d.FormatarAliquota(v.Aliquota.toDouble())},
      {"Valor do ISS", danfse::Moeda(v.ValorIss)},
      {"PIS %", danfse::Moeda(v.ValorPis)},
      {"COFINS %", danfse::Moeda(v.ValorCofins)},
      {"INSS %", danfse::Moeda(v.ValorInss)},
      {"IR %", danfse::Moeda(v.ValorIr)},
      {"CSLL %", danfse::Moeda(v.ValorCsll)},
      {"Outras Retenções", danfse::Moeda(v.OutrasRetencoes)},
      {"VALOR LÍQUIDO DA NOTA", danfse::Moeda(v.ValorLiquidoNfse)},
      {"CNAE:", s.CodigoCnae},
      {"Data Geração:", emissao},
      {"Recolhimento:", recolhimento(v.IssRetido)},
      {"Mês de Competência:", danfse::Competencia(n, "mm/yyyy")},
      {"Local Recolhimento:", s.MunicipioPrestacaoServico},
      {"Nº RPS:", rps},
      {"Série RPS:", std::string()},
      {"NFSe Substituída:", n.NfseSubstituida}};
  const double hCel = 7.5;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    // Entry 5, for example, falls in column 5 % 4 = 1 and row 5 / 4 = 1, that is at x = W / 4 and
    // 7.5 below the first row.
    const double x = w4 * double(i % 4), yy = y + hCel * double(i / 4);
    form::Caixa(su, {x, yy, w4, hCel}, QString::fromUtf8(campos[i].first), Q(campos[i].second), fc, fv,
                Qt::AlignRight | Qt::AlignVCenter);
  }
  // Integer division rounded up, so that a partly filled row still counts: 24 entries give 27 / 4
  // = 6 rows, or 45 in height, and a 25th would add a seventh.
  y += hCel * double((campos.size() + 3) / 4);
  Texto(su, {W * 0.75, y, W * 0.25 - 1, 3.5}, QStringLiteral("Página"), form::Fonte(kFonte, 6));
  su.addPageNumber({W * 0.75 + 9, y, W * 0.25 - 10, 3.5}, QStringLiteral("%1/%2"), 6, Qt::AlignLeft | Qt::AlignVCenter)
      .font = form::Fonte(kFonte, 6);
  // A print moment set by the caller takes precedence over the clock, which makes the printed text
  // repeatable.
  const rtl::DateTime agora = d.MomentoImpressao.isNull() ? rtl::DateTime::now() : d.MomentoImpressao;
  std::string impresso = rtl::FormatDateTime("dd/mm/yyyy hh:nn", agora);
  if (!d.Usuario.empty()) impresso += "   USUÁRIO: " + d.Usuario;
  // par returns the value's label, so the smaller font applies to the date and user while the
  // caption keeps its size.
  par(su, 1, y, W * 0.4, QStringLiteral("Impresso em"), impresso, 3.5).font = form::Fonte(kFonte, 6);
  if (!d.Sistema.empty())
    Texto(su, {W * 0.4, y, W * 0.33, 3.5}, Q("Desenvolvido por " + d.Sistema + " " + d.Site), form::Fonte(kFonte, 6),
          Qt::AlignRight | Qt::AlignVCenter);
  y += 4;
  su.addFrame({0, 0, W, y});
  su.height = y;

  // Observations (the note's own text first) with the QR code, then the stub.
  report::Band& ob = r.band(report::BandKind::Summary, 6);
  const std::string daNota = danfse::Quebras(n.OutrasInformacoes, quebra);
  // The configured observations are a fallback, used when the note's own text is empty. The
  // complementary information is added in both cases, with a line break only if something precedes
  // it.
  std::string texto = !daNota.empty() ? daNota : danfse::PontoEVirgula(d.OutrasInformacaoesImp);
  const std::string compl_ = danfse::Quebras(n.InformacoesComplementares, quebra);
  if (!compl_.empty()) texto += (texto.empty() ? "" : "\n") + compl_;
  y = 0.5;
  Texto(ob, {1, y, 20, 4}, QStringLiteral("Observações:"), fv);
  const bool temQr = !n.Link.empty();
  // With a QR code the text ends at U(643), short of the code at U(648); without one it runs on to
  // U(663). The height is again measured at once, since the frame and the stub depend on it.
  report::Label& mo = form::Memo(ob, {22, y, temQr ? U(643) - 22 : U(663) - 22, 5}, Q(texto), fc);
  mo.autoStretch = false;
  mo.rect.setHeight(std::max(5.0, mo.neededHeight()));
  if (temQr) ob.addBarcode({U(648), y + U(3), U(90), U(90)}, report::Symbology::QRCode, n.Link).name = "qrcode";
  // The block is as tall as the longer of text and code. The U(96) covers the gap of 3 above the
  // code, its 90 and a gap of 3 below.
  y += std::max(mo.rect.height(), temQr ? U(96) : 0.0) + 0.5;
  ob.addFrame({0, 0, W, y});
  // The stub is part of the observations band, drawn 2 below its frame, so the two share one
  // height and the stub follows the text down.
  if (d.ImprimeCanhoto) {
    y += 2;
    ob.addFrame({0, y, W, U(73)});
    const std::string nome = p.RazaoSocial;
    Texto(ob, {1, y + 1, W * 0.7, 4}, Q("Recebi(emos) de " + nome), fc);
    Texto(ob, {1, y + 5, W * 0.7, 4}, QStringLiteral("os serviços constantes da Nota Fiscal de Serviço Eletrônica."), fc);
    Texto(ob, {1, y + 11, W * 0.25, 4}, QStringLiteral("_______ / _______ / __________"),
          form::Fonte(QStringLiteral("Times New Roman"), 7), Qt::AlignCenter);
    Texto(ob, {1, y + 15, W * 0.25, 3.5}, QStringLiteral("Data"), fc, Qt::AlignCenter);
    ob.addHLine(y + 14.5, W * 0.3, W * 0.68);
    Texto(ob, {W * 0.3, y + 15, W * 0.38, 3.5}, QStringLiteral("Assinatura do Recebedor"), fc, Qt::AlignCenter);
    ob.addVLine(W * 0.72, y, y + U(73));
    Texto(ob, {W * 0.73, y + 1, W * 0.26, 3.5}, QStringLiteral("NÚMERO DA NOTA FISCAL"), fc, Qt::AlignCenter);
    Texto(ob, {W * 0.73, y + 4.5, W * 0.26, 4}, Q(numero), fv, Qt::AlignCenter);
    Texto(ob, {W * 0.73, y + 10, W * 0.26, 3.5}, QStringLiteral("Certificação"), fc, Qt::AlignCenter);
    Texto(ob, {W * 0.73, y + 13.5, W * 0.26, 4}, Q(n.CodigoVerificacao), fv, Qt::AlignCenter);
    y += U(73);
  }
  // Set last, because the stub may have moved y.
  ob.height = y;
  return r.prepare();
}

}  // namespace fiscal
