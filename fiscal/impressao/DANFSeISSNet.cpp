// The service invoice in the ISSNet arrangement: a slim header with the municipality in
// three lines and the number as stored, the provider block with its dates, the
// authenticity code and the link's QR code, the note's identification, the customer,
// the description or the items, the construction block, the taxes in currency form,
// the additional information, the footer with the site and the optional stub.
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

// Lays out one service invoice in the ISSNet arrangement as report bands and returns the prepared
// document. The page is set up first, because the usable width taken from it places nearly
// everything else. In the title and summary bands a running offset moves down block by block and
// ends up as the band's height, so blocks must be drawn in printed order. The item rows come from
// a callback that refills one set of labels per record, and it must be in place before the final
// prepare call. Texts the note lacks fall back to the printer's data or print empty.
const QString kFonte = QStringLiteral("Arial");

// A small caption over its value.
void celula(report::Band& b, double x, double y, double w, const QString& legenda, const std::string& valor,
            bool negrito = false) {
  // The inset is 0.8 on both sides, so a cell 40 wide leaves 38.4 for text. Caption (3) and value
  // (4.5) together take 7.5, which is the row step of the tax grid further down; change one and
  // the other must follow.
  Texto(b, {x + 0.8, y, w - 1.6, 3}, legenda, form::Fonte(kFonte, 6));
  Texto(b, {x + 0.8, y + 3, w - 1.6, 4.5}, Q(valor), form::Fonte(kFonte, 8, negrito));
}

// Serves the tax grid. The item rows and the stub call Moeda directly and so print their amounts
// without the currency prefix.
std::string reais(rtl::Decimal v) { return "R$ " + danfse::Moeda(v); }

}  // namespace

// `provedor` may be null: the three descriptions it supplies (withholding responsibility, nature
// of the operation, ISSQN withheld) then print empty. `detalhar` has an effect only when the note
// has items, and `quebra` is the line-break sequence applied to the additional information.
report::Document MontarDANFSeISSNet(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n, const std::string& quebra,
                                    bool detalhar, nfse::TRUDaNFSeXProvider* provedor) {
  report::Report r;
  // Must come before the width is computed, since it sets the page size and margins that W is made
  // of. On A4, 210 wide, margins of 10 on both sides would give W = 190.
  danfse::Pagina(r, d, n);
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const QFont fTit = form::Fonte(kFonte, 9, true), fc = form::Fonte(kFonte, 7), fv = form::Fonte(kFonte, 8);
  const QFont fCap = form::Fonte(kFonte, 8, true);
  const TPrestadorConfig& p = d.Prestador;

  // Header, every page: the municipality in at most three lines, the number as stored.
  report::Band& h = r.band(report::BandKind::PageHeader, U(78));
  h.addFrame({0, 0, W, U(78)});
  report::Image& logo = h.addImage({1, 1, U(49), U(62)});
  // The image is shown only when the loader reports success. The texts beside it stand at fixed
  // positions, so a missing logo leaves a gap but moves nothing.
  logo.visible = TDFeReportFortes::CarregarLogo(logo, d.Logo);
  // Three entries exist from the start, so the indexing below is valid however few pieces the text
  // has; missing ones print as empty lines.
  std::vector<std::string> partes{"", "", ""};
  {
    std::size_t i = 0, de = 0;
    const std::string& pref = d.Prefeitura;
    // Splits at ";" into at most three pieces. "A;B" gives "A" (de 0, ate 1), then "B" from de =
    // 2, and the third stays empty; a fourth piece is dropped. Using `<=` rather than `<` lets a
    // trailing ";" end in an empty piece, as substr accepts a start equal to the size.
    while (i < 3 && de <= pref.size()) {
      const std::size_t ate = pref.find(';', de);
      partes[i++] = pref.substr(de, ate == std::string::npos ? std::string::npos : ate - de);
      // Has to leave the loop before `ate + 1` is computed: npos + 1 wraps to 0, and the text
      // would be read again from its beginning into the remaining lines.
      if (ate == std::string::npos) break;
      de = ate + 1;
    }
  }
  const double xp = U(55), wp = W * 0.62;
  Texto(h, {xp, 1, wp, 5}, Q(partes[0]), form::Fonte(kFonte, 11, true));
  Texto(h, {xp, 6.5, wp, 5}, Q(partes[1]), form::Fonte(kFonte, 11));
  Texto(h, {xp, 12, wp, 4.5}, Q(partes[2]), form::Fonte(kFonte, 9));
  const double xd = W * 0.72, wd = W - xd - 1;
  h.addVLine(xd - 1, 0, U(78));
  Texto(h, {xd, 0.5, wd, 3}, QStringLiteral("Série do Documento"), form::Fonte(kFonte, 6));
  Texto(h, {xd, 3.5, wd, 3.5}, QStringLiteral("Nota FIscal de Serviço"), fv);
  Texto(h, {xd, 7, wd, 3.5}, QStringLiteral("Eletrônica - NFS-e"), fv);
  Texto(h, {xd, 11, wd, 3}, QStringLiteral("Número do Documento"), form::Fonte(kFonte, 6));
  Texto(h, {xd, 14, wd, 5}, Q(n.Numero), form::Fonte(kFonte, 10, true));

  // Provider with the dates, the authenticity code and the QR code.
  report::Band& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  const double hPrest = U(160);
  t.addFrame({0, y, W, hPrest});
  Texto(t, {1, y + 0.5, W - 2, 4.5}, QStringLiteral("Dados do Prestador de Serviço"), fTit);
  report::Image& logoPrest = t.addImage({1, y + 6, U(101), U(110)});
  // This is the provider's own logo, loaded separately from the one in the page header; either may
  // be missing without affecting the other.
  logoPrest.visible = TDFeReportFortes::CarregarLogo(logoPrest, p.Logo);
  const double x0 = U(108), wb = W * 0.5;
  Texto(t, {x0, y + 6, wb, 4.5}, Q(p.RazaoSocial), fTit);
  Texto(t, {x0, y + 10.5, wb, 4}, Q(p.NomeFantasia), form::Fonte(kFonte, 8.5, true));
  report::Label& end = form::Memo(t, {x0, y + 15, U(358), U(47)}, Q(danfse::EnderecoPrestador(p)),
                                  form::Fonte(QStringLiteral("Times New Roman"), 8, true));
  // The address keeps its fixed box, because the CPF/CNPJ and registration lines below stand at
  // fixed offsets and would be overprinted by a growing memo.
  end.autoStretch = false;
  Texto(t, {x0, y + 28, wb, 4}, Q("CPF/CNPJ: " + FormatarCNPJouCPF(p.CNPJ)), fCap);
  Texto(t, {x0, y + 32, wb / 2, 4}, Q("I.M.: " + p.InscricaoMunicipal), fCap);
  Texto(t, {x0 + wb / 2, y + 32, wb / 2, 4}, Q("I.E.: " + p.InscricaoEstadual), fCap);
  // The dates column runs from the end of the provider's texts to a strip of 120 units at the
  // right edge, which is kept for the QR code even when there is no link.
  const double xc = x0 + wb, wc = W - xc - U(120);
  // In this format "mm" is the month and "nn" the minutes; swapping them would still print a
  // plausible but false time.
  celula(t, xc, y + 6, wc, QStringLiteral("Data de Geração da NFS-e"),
         rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", n.DataEmissao), true);
  celula(t, xc, y + 14, wc, QStringLiteral("Data de Competência/Emissão"), danfse::Competencia(n, "dd/mm/yyyy"), true);
  celula(t, xc, y + 22, wc, QStringLiteral("Cód de Autenticidade"), n.CodigoVerificacao, true);
  celula(t, xc, y + 30, wc, QStringLiteral("Responsável pela Retenção"),
         provedor ? provedor->ResponsavelRetencaoDescricao(n.Servico.ResponsavelRetencao) : std::string(), true);
  // Without a link no code is drawn. The square of 115 units starts 117 from the right edge, which
  // leaves 2 units before the frame and stays inside the reserved strip.
  if (!n.Link.empty())
    t.addBarcode({W - U(117), y + 6, U(115), U(115)}, report::Symbology::QRCode, n.Link).name = "qrcode";
  y += hPrest;

  // Note identification.
  const double hNota = U(100);
  t.addFrame({0, y, W, hNota});
  Texto(t, {1, y + 0.5, W - 2, 4.5}, QStringLiteral("Identificação da Nota Fiscal Eletrônica"), fTit);
  const double w3 = W / 3;
  celula(t, 0, y + 6, w3, QStringLiteral("Natureza da Operação"),
         provedor ? provedor->NaturezaOperacaoDescricao(n.NaturezaOperacao) : std::string());
  celula(t, w3, y + 6, w3, QStringLiteral("Número do RPS"), n.IdentificacaoRps.Numero);
  celula(t, 2 * w3, y + 6, w3, QStringLiteral("Série do RPS"), "RPS - Recibo Provisórios de Serviço");
  // A note without an RPS date prints an empty value instead of a formatted null date.
  celula(t, 0, y + 14, w3, QStringLiteral("Data de Emissão do RPS"),
         n.DataEmissaoRps.isNull() ? std::string() : rtl::FormatDateTime("dd/mm/yyyy", n.DataEmissaoRps));
  celula(t, w3, y + 14, w3, QStringLiteral("Local dos Serviços"), n.Servico.MunicipioPrestacaoServico);
  celula(t, 2 * w3, y + 14, w3, QStringLiteral("Município Incidência"), n.Servico.xMunicipioIncidencia);
  y += hNota;

  // Customer.
  const nfse::TDadosTomador& to = n.Tomador;
  // The top of the block is remembered because its frame can be drawn only after the rows have
  // fixed its height.
  const double yTom = y;
  Texto(t, {1, y + 0.5, W - 2, 4.5}, QStringLiteral("Dados do Tomador de Serviço"), fTit);
  y += 5.5;
  // A customer with a NIF is identified by it, under its own caption and as stored. Otherwise the
  // CPF/CNPJ is printed through its mask.
  const bool nif = !to.IdentificacaoTomador.Nif.empty();
  const std::string ident = nif ? to.IdentificacaoTomador.Nif : danfse::CpfCnpjTomador(to.IdentificacaoTomador.CpfCnpj);
  // Prints caption and value on one line at the current `y`, which is captured by reference: calls
  // between two increments of `y` share a row. The caption is measured in the font it is drawn
  // with, so the value starts 1 after it. A caption 20 wide in a field of 60 gives wl = 21 and
  // leaves 39 for the value.
  const auto linha = [&](double x, double w, const char* legenda, const std::string& valor) {
    const double wl = report::Label::textWidth(QString::fromUtf8(legenda), fCap) + 1;
    Texto(t, {x, y, wl, 4}, QString::fromUtf8(legenda), fCap);
    Texto(t, {x + wl, y, w - wl, 4}, Q(valor), fv);
  };
  linha(1, W * 0.4, nif ? "NIF:" : "CPF/CNPJ:", ident);
  // The note's own registration is passed first and the printer's second, as the fallback; the
  // municipal registration, complement and e-mail below follow the same order.
  linha(W * 0.4, W * 0.3, "I.E.:", danfse::ValorOu(to.IdentificacaoTomador.InscricaoEstadual, d.Tomador.InscricaoEstadual));
  linha(W * 0.7, W * 0.3 - 1, "I.M.:",
        danfse::ValorOu(to.IdentificacaoTomador.InscricaoMunicipal, d.Tomador.InscricaoMunicipal));
  y += 4.5;
  linha(1, W - 2, "Nome/Razão Social:", to.RazaoSocial);
  y += 4.5;
  linha(1, W - 2, "Endereço:", danfse::EnderecoTomador(d, n));
  y += 4.5;
  linha(1, W * 0.5, "Complemento:", danfse::ValorOu(to.Endereco.Complemento, d.Tomador.Complemento));
  linha(W * 0.5, W * 0.25, "Município:", to.Endereco.xMunicipio);
  linha(W * 0.75, W * 0.1, "UF:", to.Endereco.UF);
  linha(W * 0.85, W * 0.15 - 1, "CEP:", danfse::CepFormatado(to.Endereco.CEP));
  y += 4.5;
  linha(1, W * 0.4, "Telefone:", danfse::FoneTomador(d, n));
  linha(W * 0.4, W * 0.6 - 1, "E-mail:", danfse::ValorOu(to.Contato.Email, d.Tomador.Email));
  y += 5;
  // The rows above add 5.5 + 4 x 4.5 + 5 = 28.5. The block is never lower than 145 units, so the
  // frame and the band height use whichever is larger.
  y = std::max(y, yTom + U(145));
  t.addFrame({0, yTom, W, y - yTom});
  t.height = y;

  // Description or item rows.
  const nfse::TDadosServico& s = n.Servico;
  // Asking for detail on a note without items falls back to the plain description, so the section
  // is not left without a row.
  const bool itens = detalhar && !s.ItemServico.empty();
  report::Band& ch = r.main.band(report::BandKind::ColumnHeader, U(27));
  ch.addFrame({0, 0, W, U(27)});
  Texto(ch, {1, 0, W - 2, U(27)}, QStringLiteral("Descrição dos Serviços"), fTit);
  // Five edges bound four columns: column i runs from c[i] to c[i + 1]. The titles and the cells
  // both use them, which keeps them aligned.
  const double c[5] = {0, U(60), U(620), W * 0.88, W};
  if (itens) {
    const char* titulos[4] = {"Qtde", "Descrição", "Valor", "Total"};
    for (int i = 0; i < 4; ++i)
      Texto(ch, {c[i] + 0.8, U(27), c[i + 1] - c[i] - 1.6, U(16)}, QString::fromUtf8(titulos[i]), fCap,
            i == 1 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    ch.addFrame({0, U(27), W, U(16)});
    ch.height = U(43);
    report::Band& det = r.main.band(report::BandKind::Detail, U(16));
    // Holds pointers to labels owned by the detail band, in column order. The callback writes
    // through them, so the band must keep its labels at the same address.
    std::vector<report::Label*> cel;
    for (int i = 0; i < 4; ++i) {
      report::Label& l = i == 1 ? form::Memo(det, {c[i] + 0.8, 0.3, U(549), U(16) - 0.6}, QString(), fc)
                                : Texto(det, {c[i] + 0.8, 0, c[i + 1] - c[i] - 1.6, U(16)}, QString(), fc,
                                        Qt::AlignRight | Qt::AlignVCenter);
      // Only the description may grow with its text; the three figures keep the fixed row height.
      l.autoStretch = i == 1;
      cel.push_back(&l);
    }
    const nfse::TNFSe* nota = &n;
    // Records are counted from 1 and items from 0: with three items, k = 1 to 3 fill items 0 to 2
    // and k = 4 returns false and ends the rows. The range test must precede the indexing. The
    // note is captured by pointer, which holds because the rows are produced by prepare() before
    // this function returns.
    r.main.onDataRecord = [nota, cel](int k) {
      if (k > static_cast<int>(nota->Servico.ItemServico.Count())) return false;
      const nfse::TItemServicoCollectionItem& it = nota->Servico.ItemServico[static_cast<std::size_t>(k - 1)];
      // The total of an item that has none is computed here, never written back.
      const rtl::Decimal total = danfse::TotalDoItem(it);
      cel[0]->text = Q(danfse::Moeda(it.Quantidade));
      cel[1]->text = Q(it.Descricao);
      cel[2]->text = Q(danfse::Moeda(it.ValorUnitario));
      cel[3]->text = Q(danfse::Moeda(total));
      return true;
    };
  } else {
    report::Band& det = r.main.band(report::BandKind::Detail, U(26));
    form::Memo(det, {1, 0.5, U(737), U(26) - 1}, Q(s.Discriminacao), fc).autoStretch = true;
    det.addFrame({0, 0, W, U(26)});
    // Accepts the first record and refuses the next, so the description prints exactly once.
    r.main.onDataRecord = [](int k) { return k == 1; };
  }

  // Construction, taxes, additional information, footer and stub.
  report::Band& su = r.band(report::BandKind::Summary, 10);
  // The offset starts again from zero, as positions are relative to the band and the summary is a
  // new one.
  y = 0;
  const nfse::TDadosConstrucaoCivil& cc = n.ConstrucaoCivil;
  const std::string carimbo = danfse::Carimbo(d, n);
  // The stamp is drawn inside this block, so a note that carries one gets the block even without a
  // works code or an ART.
  if (!cc.CodigoObra.empty() || !cc.Art.empty() || !carimbo.empty()) {
    // The stamp starts at 9.5 and is 7 high, ending at 16.5, hence the minimum of 17 when there is
    // one.
    const double hc = std::max(U(50), carimbo.empty() ? 0.0 : 17.0);
    su.addFrame({0, y, W, hc});
    Texto(su, {1, y + 0.5, W - 2, 4.5}, QStringLiteral("Construção Civil"), fTit);
    Texto(su, {1, y + 5.5, W / 2 - 1, 4}, Q("Código da Obra: " + cc.CodigoObra), fv);
    Texto(su, {W / 2, y + 5.5, W / 2 - 1, 4}, Q("Código ART: " + cc.Art), fv);
    if (!carimbo.empty())
      Texto(su, {1, y + 9.5, U(738), 7}, Q(carimbo), form::Fonte(kFonte, 15, true), Qt::AlignCenter, Qt::red);
    y += hc;
  }
  const nfse::TValores& v = s.Valores;
  const double hTrib = U(130);
  su.addFrame({0, y, W, hTrib});
  Texto(su, {1, y + 0.5, W - 2, 4.5}, QStringLiteral("Detalhamento dos Tributos"), fTit);
  // Caption, value and bold flag. The position in the list decides the cell, so inserting an entry
  // shifts those after it.
  const std::vector<std::tuple<const char*, std::string, bool>> campos = {
      {"Atividade do Município", n.DescricaoCodigoTributacaoMunicipio, false},
      {"Alíquota", d.FormatarAliquota(v.Aliquota.toDouble()), true},
      {"Item da LC116/2003", s.ItemListaServico, false},
      {"Cód. NBS", s.CodigoNBS, false},
      {"Cód. CNAE", s.CodigoCnae, false},
      {"Valor Total dos Serviços", reais(v.ValorServicos), true},
      {"Desconto Incondicionado", reais(v.DescontoIncondicionado), false},
      {"Deduções Base Cáculo", reais(v.ValorDeducoes), false},
      {"Base de Cáculo", reais(v.BaseCalculo), false},
      {"Total do ISSQN", reais(v.ValorIss), false},
      {"ISSQN Retido", provedor ? provedor->SituacaoTributariaDescricao(v.IssRetido) : std::string(), false},
      {"Desconto Condicionado", reais(v.DescontoCondicionado), false},
      {"PIS", reais(v.ValorPis), false},
      {"COFINS", reais(v.ValorCofins), false},
      {"INSS", reais(v.ValorInss), false},
      {"IRRF", reais(v.ValorIr), false},
      {"CSLL", reais(v.ValorCsll), false},
      {"Outras Retenções", reais(v.OutrasRetencoes), false},
      {"Valor ISSQN Retido", reais(v.ValorIssRetido), false},
      {"Valor Líquido da Nota Fiscal", reais(v.ValorLiquidoNfse), true}};
  const double w5 = W / 5;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    const auto& [legenda, valor, negrito] = campos[i];
    // Fills the grid row by row, five to a row. Entry 7 lands in column 7 % 5 = 2 and row 7 / 5 =
    // 1, that is at x = 2 x w5 and 13 below the top of the block.
    celula(su, w5 * double(i % 5), y + 5.5 + 7.5 * double(i / 5), w5, QString::fromUtf8(legenda), valor, negrito);
  }
  // Adding 4 before the division rounds the row count up: 20 entries give 24 / 5 = 4 rows and 21
  // would give 5. Four rows need 5.5 + 30 + 0.5 = 36.
  y += std::max(hTrib, 5.5 + 7.5 * double((campos.size() + 4) / 5) + 0.5);
  // The printer's text first here; the note's when the printer has none.
  const std::string imp = danfse::PontoEVirgula(d.OutrasInformacaoesImp);
  // The test is on the trimmed text, so a printer's text of nothing but spaces counts as none and
  // the note's is used.
  std::string texto = !rtl::Trim(d.OutrasInformacaoesImp).empty() ? imp : danfse::Quebras(n.OutrasInformacoes, quebra);
  const std::string compl_ = danfse::Quebras(n.InformacoesComplementares, quebra);
  // The complementary text is added whichever text was chosen above, with a line break only when
  // something precedes it.
  if (!compl_.empty()) texto += (texto.empty() ? "" : "\n") + compl_;
  const double yInf = y;
  Texto(su, {1, y + 0.5, W - 2, 4.5}, QStringLiteral("Informações Adicionais"), fTit);
  report::Label& mo = form::Memo(su, {1, y + 5.5, U(743), 6}, Q(texto), fc);
  mo.autoStretch = false;
  // The height is measured here rather than left to stretching, because the frame and the footer
  // below are placed from it. The text and width must already be set.
  mo.rect.setHeight(std::max(6.0, mo.neededHeight()));
  // A one-line text takes 5.5 + 6 + 0.5 = 12; the block still keeps its minimum of 50 units,
  // counted from the remembered top.
  y = std::max(y + 5.5 + mo.rect.height() + 0.5, yInf + U(50));
  su.addFrame({0, yInf, W, y - yInf});
  Texto(su, {0, y + 0.5, W / 2, 3.5}, Q(danfse::LinhaImpressao(d)), form::Fonte(kFonte, 6));
  Texto(su, {W / 2, y + 0.5, W / 2, 3.5}, Q(danfse::LinhaSistema(d)), form::Fonte(kFonte, 6),
        Qt::AlignRight | Qt::AlignVCenter);
  Texto(su, {0, y + 3.5, W, 3.5}, Q(d.Site), form::Fonte(kFonte, 7, true), Qt::AlignCenter);
  y += U(23);
  if (d.ImprimeCanhoto) {
    y += 1;
    su.addFrame({0, y, W, U(73)});
    const QFont tnr = form::Fonte(QStringLiteral("Times New Roman"), 8, true);
    Texto(su, {1, y + 1, W * 0.7, 4}, Q("Recebi(emos) de " + p.RazaoSocial), fc);
    Texto(su, {1, y + 4.5, W * 0.7, 4},
          QStringLiteral("os serviços constantes da Nota Fiscal Eletronica de Serviço  (NFSe) ao lado."), fc);
    // The stub quotes the net value, not the total of the services, and shortens the year to two
    // digits.
    Texto(su, {1, y + 8.5, W * 0.7, 4},
          Q("Emissão:" + rtl::FormatDateTime("dd/mm/yy", n.DataEmissao) + "-Tomador:" + n.Tomador.RazaoSocial +
            "-Total:" + danfse::Moeda(v.ValorLiquidoNfse)),
          tnr);
    Texto(su, {1, y + 13, 10, 4}, QStringLiteral("DATA"), fc);
    Texto(su, {11, y + 13, W * 0.25, 4}, QStringLiteral("_______ / _______ / __________"), fc);
    su.addHLine(y + 16, W * 0.35, W * 0.7);
    Texto(su, {W * 0.35, y + 16, W * 0.35, 3.5}, QStringLiteral("Identificação e Assinatura do Recebedor"), fc,
          Qt::AlignCenter);
    su.addVLine(W * 0.72, y, y + U(73));
    Texto(su, {W * 0.73, y + 3, W * 0.26, 3.5}, QStringLiteral("Número da Nota"), fc, Qt::AlignCenter);
    // The stub prints the eleven-digit form, so "123" appears as "00000000123", while the page
    // header keeps the number as stored.
    Texto(su, {W * 0.73, y + 7, W * 0.26, 5}, Q(danfse::NumeroOnze(n.Numero)),
          form::Fonte(QStringLiteral("Times New Roman"), 10, true), Qt::AlignCenter);
    y += U(73);
  }
  // Replaces the provisional height once the last block, stub included, is placed. It has to
  // happen before prepare().
  su.height = y;
  return r.prepare();
}

}  // namespace fiscal
