// The service invoice in the portrait layout of the other providers: header with the
// municipality, number, emission and page; provider and customer blocks; the
// description or the item rows; the taxes grid, other information with the link's QR
// code, the stamp, the footer and the optional stub.
#include "fiscal/impressao/DANFSeComum.h"
// (first: it guards the model against the Qt keyword macros)

#include "fiscal/impressao/FormularioFiscal.h"
#include "fiscal/impressao/RUDaDFeDANFeReport.h"
#include "fiscal/print/RUDaDFeReportFortes.h"
#include "nfse/RUDaNFSeXConversao.h"
#include "nfse/RUDaNFSeXProvider.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"

namespace fiscal {

using form::Q;
using form::Texto;

// Builds the portrait service invoice band by band and returns the prepared document. Each band is
// drawn from top to bottom with a running offset where its height depends on the texts: memos are
// measured as they are placed, later blocks start below them, and frames and band heights are set
// last. One of two detail forms is chosen, item rows filled by a callback or a single description.
// The provider object may be null, which leaves its descriptions empty, and the national standard
// changes some captions and fields. Nothing is written back to the note.
report::Document MontarDANFSeRetrato(const TRUDaNFSeXDANFSeRL& d, const nfse::TNFSe& n, const std::string& quebraLinha,
                                     bool detalhar, bool localPrestacao, nfse::TRUDaNFSeXProvider* provedor) {
  report::Report r;
  // Sets the page size and margins, so it has to run before the width is read from them.
  danfse::Pagina(r, d, n);
  const double W = r.page.width - r.page.marginLeft - r.page.marginRight;
  const QString fam = QStringLiteral("Arial");
  const QFont fc = form::Fonte(fam, 7), fv = form::Fonte(fam, 8, true), ft = form::Fonte(fam, 13, true),
              fs = form::Fonte(fam, 9, true);
  const TPrestadorConfig& p = d.Prestador;
  const std::string numero = danfse::NumeroOnze(n.Numero);

  // Header, every page.
  report::Band& h = r.band(report::BandKind::PageHeader, 40);
  // The frame stops 1 short of the band's 40, which separates it from the band that follows on the
  // page.
  h.addFrame({0, 0, W, 39});
  report::Image& logo = h.addImage({1, 1, 30, 28});
  logo.visible = TDFeReportFortes::CarregarLogo(logo, d.Logo);
  const std::string pref = danfse::PontoEVirgula(d.Prefeitura);
  // The municipality may take several lines, one per ";", so it goes into a memo; the title below
  // it stays at a fixed 16.
  form::Memo(h, {33, 1, W * 0.55, 14}, Q(pref), form::Fonte(fam, 11, true), Qt::AlignHCenter | Qt::AlignTop);
  Texto(h, {33, 16, W * 0.55, 6}, QStringLiteral("Nota Fiscal de Serviço Eletrônica - NFS-e"), ft, Qt::AlignCenter);
  const double xd = W * 0.72;
  Texto(h, {xd, 1, W - xd - 1, 3}, QStringLiteral("Número da Nota"), fc);
  Texto(h, {xd, 4, W - xd - 1, 5}, Q(numero), form::Fonte(fam, 11, true));
  Texto(h, {xd, 9, W - xd - 1, 3}, QStringLiteral("Data e Hora de Emissão"), fc);
  // Only the hour decides: an emission at 14:05:09 prints date and time, while an hour of 0 is
  // taken as a date without a time and prints the date alone.
  const std::string emissao = n.DataEmissao.time.hour != 0 ? rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", n.DataEmissao)
                                                           : DataBR(n.DataEmissao);
  Texto(h, {xd, 12, W - xd - 1, 4}, Q(emissao), fv);
  Texto(h, {xd, 16, W - xd - 1, 3}, QStringLiteral("Página"), fc);
  h.addPageNumber({xd, 19, W - xd - 1, 4}, QStringLiteral("%1/%2"), 8, Qt::AlignLeft | Qt::AlignVCenter).font = fv;
  // The competence is shown as month and year here, not as a full date.
  const std::string competencia = danfse::Competencia(n, "mm/yyyy");
  std::string rps = n.IdentificacaoRps.Numero;
  // The slash is added together with the series: number 15 and series A give "15/A", and without a
  // series just "15".
  if (!n.IdentificacaoRps.Serie.empty()) rps += "/" + n.IdentificacaoRps.Serie;
  Texto(h, {1, 30, W * 0.3, 4}, Q("Competência: " + competencia), fc);
  Texto(h, {W * 0.3, 30, W * 0.3, 4}, Q("Num. RPS/Ser.: " + rps), fc);
  // The same field is printed in both cases; for the national standard it is captioned as the
  // access key.
  Texto(h, {W * 0.6, 30, W * 0.4 - 1, 4},
        Q((d.Provedor == nfse::proPadraoNacional ? "Chave de Acesso: " : "Código de Verificação: ") + n.CodigoVerificacao),
        fc);
  // This line is shared: the replaced note takes the left half and the place of service the right.
  // Both are optional and have fixed positions, so leaving one out moves nothing.
  if (!n.NfseSubstituida.empty())
    Texto(h, {1, 34, W * 0.5, 4}, Q("Número NFSe substituída: " + n.NfseSubstituida), fc);
  if (localPrestacao)
    Texto(h, {W * 0.5, 34, W * 0.5 - 1, 4},
          Q("Município de Prestação do Serviço: " + n.Servico.MunicipioPrestacaoServico), fc);

  // Provider and customer, first page.
  report::Band& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  Texto(t, {0, y, W, 4}, QStringLiteral("PRESTADOR DE SERVIÇOS"), fs, Qt::AlignCenter);
  y += 4;
  // The trade name stands in when the provider has no registered name; the stub applies the same
  // rule and should stay in step with it.
  Texto(t, {1, y, W - 2, 4}, Q("Nome/Razão Social: " + (p.RazaoSocial.empty() ? p.NomeFantasia : p.RazaoSocial)), fv);
  y += 4;
  Texto(t, {1, y, W / 3, 4}, Q("CPF/CNPJ: " + FormatarCNPJouCPF(p.CNPJ)), fv);
  Texto(t, {W / 3, y, W / 3, 4}, Q("IM: " + p.InscricaoMunicipal), fv);
  Texto(t, {2 * W / 3, y, W / 3, 4}, Q("IE: " + p.InscricaoEstadual), fv);
  y += 4;
  report::Label& mp = form::Memo(t, {1, y, W - 2, 10}, Q(danfse::EnderecoPrestador(p)), fc);
  mp.autoStretch = false;
  // The address is given its real height at once, because the customer block is placed from it.
  // With a needed height of 9.5 the offset moves by 10.5; an empty address still takes 4.
  mp.rect.setHeight(std::max(4.0, mp.neededHeight()));
  y += mp.rect.height() + 1;
  t.addHLine(y, 0, W);
  Texto(t, {0, y, W, 4}, QStringLiteral("TOMADOR DE SERVIÇOS"), fs, Qt::AlignCenter);
  y += 4;
  const nfse::TDadosTomador& to = n.Tomador;
  Texto(t, {1, y, W - 2, 4}, Q("Nome/Razão Social: " + to.RazaoSocial), fv);
  y += 4;
  const bool nif = !to.IdentificacaoTomador.Nif.empty();
  // The NIF, when present, replaces the CPF/CNPJ and is printed as stored, without a mask.
  Texto(t, {1, y, W / 3, 4},
        Q(nif ? "NIF: " + to.IdentificacaoTomador.Nif : "CPF/CNPJ: " + FormatarCNPJouCPF(to.IdentificacaoTomador.CpfCnpj)),
        fv);
  Texto(t, {W / 3, y, W / 3, 4},
        Q("Inscrição Municipal: " +
          danfse::ValorOu(to.IdentificacaoTomador.InscricaoMunicipal, d.Tomador.InscricaoMunicipal)),
        fv);
  Texto(t, {2 * W / 3, y, W / 3, 4},
        Q("Inscrição Estadual: " + danfse::ValorOu(to.IdentificacaoTomador.InscricaoEstadual, d.Tomador.InscricaoEstadual)),
        fv);
  y += 4;
  const nfse::TEndereco& e = to.Endereco;
  Texto(t, {1, y, W * 0.7, 4}, Q("Endereço: " + danfse::EnderecoTomador(d, n)), fc);
  Texto(t, {W * 0.7, y, W * 0.3 - 1, 4}, Q("Município: " + e.xMunicipio + " - " + e.UF), fc);
  y += 4;
  Texto(t, {1, y, W / 2, 4}, Q("Telefone: " + danfse::FoneTomador(d, n)), fc);
  Texto(t, {W / 2, y, W / 2 - 1, 4}, Q("E-mail: " + danfse::ValorOu(to.Contato.Email, d.Tomador.Email)), fc);
  y += 4.5;
  // Drawn after the last row, when the height is known; one frame encloses provider and customer,
  // divided by the line drawn between them.
  t.addFrame({0, 0, W, y});
  t.height = y + 0.5;

  // Services: the description, or one row per item.
  report::Band& ch = r.main.band(report::BandKind::ColumnHeader, 5);
  Texto(ch, {0, 0, W, 4.5}, QStringLiteral("DISCRIMINAÇÃO DOS SERVIÇOS"), fs, Qt::AlignCenter);
  ch.addFrame({0, 0, W, 4.5});
  const nfse::TDadosServico& s = n.Servico;
  const nfse::TNFSe* nota = &n;
  // Item rows need both the request and at least one item; otherwise the plain description is
  // printed.
  if (detalhar && !s.ItemServico.empty()) {
    // The columns of the 752-unit design band across the page: description, unit value,
    // quantity, service value, tax base and ISS.
    constexpr double larguras[] = {373, 74, 44, 82, 102, 77};
    const QString titulos[] = {QStringLiteral("Descrição"),        QStringLiteral("Valor Unitário"),
                               QStringLiteral("Qtde"),             QStringLiteral("Valor do Serviço"),
                               QStringLiteral("Base de Cálculo (%)"), QStringLiteral("ISS")};
    const Qt::Alignment alinhamentos[] = {Qt::AlignLeft | Qt::AlignTop,    Qt::AlignRight | Qt::AlignVCenter,
                                          Qt::AlignHCenter | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                                          Qt::AlignRight | Qt::AlignVCenter,  Qt::AlignRight | Qt::AlignVCenter};
    constexpr std::size_t nCol = std::size(larguras);
    // One edge more than there are columns, the first being 0.
    double x[nCol + 1] = {0};
    // Each edge is the previous one plus the scaled width. With W = 188 the scale is 0.25: the
    // description ends at 93.25, the unit value at 111.75 and the last column at 188.
    for (std::size_t i = 0; i < nCol; ++i) x[i + 1] = x[i] + W * larguras[i] / 752.0;
    const double yTitulos = 4.5, hTitulos = form::U(20), hLinha = form::U(16);
    // The first title is centred vertically, whereas the description cells below it start at the
    // top because they may run over several lines.
    for (std::size_t i = 0; i < nCol; ++i)
      Texto(ch, {x[i] + 0.5, yTitulos, x[i + 1] - x[i] - 1, hTitulos}, titulos[i], fc,
            i ? alinhamentos[i] : Qt::AlignLeft | Qt::AlignVCenter);
    ch.addFrame({0, yTitulos, W, hTitulos});
    ch.height = yTitulos + hTitulos;
    report::Band& det = r.main.band(report::BandKind::Detail, hLinha);
    // Pointers to the labels of the detail band, the description at 0 and the figures after it.
    // The callback relies on this order and on the labels staying where they are.
    std::vector<report::Label*> cel;
    report::Label& descricao = form::Memo(det, {x[0] + 0.8, 0.3, x[1] - x[0] - 1.6, hLinha - 0.6}, QString(), fv,
                                          alinhamentos[0]);
    // A long description makes its cell grow; the figures keep the height they were created with.
    descricao.autoStretch = true;
    cel.push_back(&descricao);
    for (std::size_t i = 1; i < nCol; ++i)
      cel.push_back(&Texto(det, {x[i] + 0.8, 0.3, x[i + 1] - x[i] - 1.6, hLinha - 0.6}, QString(), fv, alinhamentos[i]));
    det.addVLine(0, 0, hLinha);
    det.addVLine(W, 0, hLinha);
    det.addHLine(hLinha, 0, W);
    // Figures the note lacks (a total, an ISS) are computed for the print, never
    // written back.
    r.main.onDataRecord = [nota, cel](int k) {
      // Records count from 1, so k = 2 reads item 1, and the first k beyond the count ends the
      // rows. The check has to come before the indexing.
      if (k > static_cast<int>(nota->Servico.ItemServico.Count())) return false;
      const nfse::TItemServicoCollectionItem& it = nota->Servico.ItemServico[static_cast<std::size_t>(k - 1)];
      cel[0]->text = Q(it.Descricao);
      cel[1]->text = Q(danfse::Moeda(it.ValorUnitario));
      cel[2]->text = Q(danfse::Moeda(it.Quantidade));
      cel[3]->text = Q(danfse::Moeda(danfse::TotalDoItem(it)));
      cel[4]->text = Q(danfse::Moeda(it.BaseCalculo));
      cel[5]->text = Q(danfse::Moeda(danfse::IssDoItem(it)));
      return true;
    };
  } else {
    report::Band& det = r.main.band(report::BandKind::Detail, 6);
    // The provider's break sequence is turned into line breaks before the memo is filled, and the
    // memo grows with the text.
    form::Memo(det, {1, 0.5, W - 2, 5}, Q(danfse::Quebras(s.Discriminacao, quebraLinha)), fc).autoStretch = true;
  }

  // The tax box: service code, construction work, the note's total, the federal taxes,
  // the provider's values beside the municipal ISSQN calculation, the other tax data and
  // the stamp. Every figure is the note's own.
  report::Band& su = r.main.band(report::BandKind::Summary, 10);
  const nfse::TValores& v = s.Valores;
  // Top of the frame around the whole tax box. It is kept because the frame is drawn only after
  // the stamp, when the bottom is known.
  const double topoISSQN = 0.5;
  y = topoISSQN + 0.5;
  {
    const QFont fcod = form::Fonte(fam, 8, true);
    const double hCodigo = form::U(15);
    std::string codigo, tributacao;
    bool mostraCodigo = false, mostraTributacao = false, codigoAlto = false;
    QString legendaCodigo = QStringLiteral("Código do Serviço:");
    // Puts a line break before every line but the first, so the text neither starts nor ends with
    // an empty line that would add to the measured height.
    const auto acrescentar = [&codigo](const std::string& linha) { codigo += (codigo.empty() ? "" : "\n") + linha; };
    // Three sources, in order: without a service description on the note, one line per item; with
    // one, the note's own code and description; with neither, the configured activity under its
    // own caption. If that is empty too, nothing is printed and the offset does not move.
    if (s.xItemListaServico.empty() && !s.ItemServico.empty()) {
      mostraCodigo = true;
      for (std::size_t i = 0; i < s.ItemServico.Count(); ++i)
        acrescentar(s.ItemServico[i].ItemListaServico + " - " + s.ItemServico[i].xItemListaServico);
    } else if (!s.xItemListaServico.empty()) {
      mostraCodigo = true;
      if (!d.Atividade.empty()) acrescentar("Atividade: " + d.Atividade);
      acrescentar(s.ItemListaServico + " - " + s.xItemListaServico);
      // A municipal taxation text gets a memo of its own below. Without it, the code's memo is
      // made taller instead.
      if (!s.xCodigoTributacaoMunicipio.empty()) {
        mostraTributacao = true;
        tributacao = s.xCodigoTributacaoMunicipio;
      } else {
        codigoAlto = true;
      }
    } else if (!d.Atividade.empty()) {
      mostraCodigo = true;
      legendaCodigo = QStringLiteral("Atividade:");
      acrescentar(d.Atividade);
    }
    // The memo takes its design width of 645 units unless the page is narrower, in which case it
    // ends 1 before the right edge.
    const double xMemo = form::U(100), wMemo = std::min(form::U(645), W - xMemo - 1);
    if (mostraCodigo) {
      Texto(su, {1, y, xMemo - 1, 4}, legendaCodigo, fc);
      report::Label& m = form::Memo(su, {xMemo, y, wMemo, hCodigo}, Q(codigo), fcod);
      m.autoStretch = false;
      // 15 x 2.5 = 37.5 is cut to 37 by the cast. This is a minimum only: a text that needs more
      // height gets it on the next line.
      const double minimo = codigoAlto ? form::U(static_cast<int>(15 * 2.5)) : hCodigo;
      m.rect.setHeight(std::max(minimo, m.neededHeight()));
      y += m.rect.height() + 0.5;
    }
    if (mostraTributacao) {
      Texto(su, {1, y, xMemo - 1, 4}, QStringLiteral("Código de Tributação do Município:"), fc);
      report::Label& m = form::Memo(su, {xMemo, y, wMemo, hCodigo}, Q(tributacao), fcod);
      m.autoStretch = false;
      m.rect.setHeight(std::max(hCodigo, m.neededHeight()));
      y += m.rect.height() + 0.5;
    }
  }
  const nfse::TDadosConstrucaoCivil& cc = n.ConstrucaoCivil;
  // With neither a works code nor an ART the section takes no space, and the total moves up.
  if (!cc.CodigoObra.empty() || !cc.Art.empty()) {
    su.addHLine(y, 0, W);
    Texto(su, {0, y, W, 4}, QStringLiteral("DETALHAMENTO ESPECIFICO DA CONSTRUÇÃO CIVIL"), fs, Qt::AlignCenter);
    y += 4;
    Texto(su, {1, y, W / 2 - 1, 4}, QStringLiteral("Código da Obra:"), fc);
    Texto(su, {W * 0.2, y, W * 0.3, 4}, Q(cc.CodigoObra), fv);
    Texto(su, {W / 2, y, W * 0.2, 4}, QStringLiteral("Código ART:"), fc);
    Texto(su, {W * 0.7, y, W * 0.3 - 1, 4}, Q(cc.Art), fv);
    y += 4.5;
  }
  su.addHLine(y, 0, W);
  // The total is worked out by the model from the group of values; the net value is a separate
  // figure, printed in the provider's column below.
  Texto(su, {0, y, W, 6}, Q("VALOR TOTAL DA NOTA = R$ " + danfse::Moeda(nfse::ValorTotalDaNota(v))),
        form::Fonte(fam, 11, true), Qt::AlignCenter);
  y += 6;

  // The federal taxes in a row of boxes.
  su.addHLine(y, 0, W);
  Texto(su, {0, y, W, 4}, QStringLiteral("TRIBUTOS FEDERAIS"), fs, Qt::AlignCenter);
  y += 4;
  const std::pair<const char*, rtl::Decimal> federais[] = {{"PIS (R$)", v.ValorPis},
                                                           {"COFINS (R$)", v.ValorCofins},
                                                           {"IR (R$)", v.ValorIr},
                                                           {"INSS (R$)", v.ValorInss},
                                                           {"CSLL (R$)", v.ValorCsll}};
  // The box width follows from the number of taxes: five across W = 190 are 38 wide, and a sixth
  // would narrow them without further change.
  const double w5 = W / double(std::size(federais));
  for (std::size_t i = 0; i < std::size(federais); ++i)
    form::Caixa(su, {w5 * double(i), y, w5, 8}, QString::fromUtf8(federais[i].first),
                Q(danfse::Moeda(federais[i].second)), fc, fv, Qt::AlignRight | Qt::AlignVCenter);
  y += 8;

  // The provider's values at the left, the municipal ISSQN calculation at the right: one
  // caption and its value a line.
  const QFont fLiquido = form::Fonte(fam, 12, true);
  // The fonts are held by pointer, so they must outlive the rows; here they are locals of the
  // enclosing function.
  struct Linha {
    const char* legenda;
    std::string valor;
    const QFont* fonteLegenda;
    const QFont* fonteValor;
  };
  const Linha prestador[] = {{"Valor dos Serviços", danfse::Moeda(v.ValorServicos), &fc, &fv},
                             {"(-) Desconto Incondicionado", danfse::Moeda(v.DescontoIncondicionado), &fc, &fv},
                             {"(-) Desconto Condicionado", danfse::Moeda(v.DescontoCondicionado), &fc, &fv},
                             {"(-) Retenções Federais", danfse::Moeda(v.RetencoesFederais), &fc, &fv},
                             {"(-) Outras Retenções", danfse::Moeda(v.OutrasRetencoes), &fc, &fv},
                             {"(-) ISS Retido", danfse::Moeda(v.ValorIssRetido), &fc, &fv},
                             {"(=) Valor Líquido", danfse::Moeda(v.ValorLiquidoNfse), &fv, &fLiquido}};
  const Linha issqn[] = {
      {"Valor dos Serviços", danfse::Moeda(v.ValorServicos), &fc, &fv},
      {"(-) Deduções permitidas em Lei", danfse::Moeda(v.ValorDeducoes), &fc, &fv},
      {"(-) Desconto Incondicionado", danfse::Moeda(v.DescontoIncondicionado), &fc, &fv},
      {"(=) Base de Cálculo", danfse::Moeda(v.BaseCalculo), &fc, &fv},
      {"(x) Alíquota (%)", d.FormatarAliquota(v.Aliquota.toDouble()), &fc, &fv},
      {"ISS a reter:", provedor ? provedor->SituacaoTributariaDescricao(v.IssRetido) : std::string(), &fc, &fv},
      {"(=) Valor ISS", danfse::Moeda(v.ValorIss), &fv, &fv}};
  const double hLinha = 4;
  // Draws one column and returns where it ends. It works on its own copy of `y`, so both columns
  // start at the same height and the caller moves the offset afterwards. The rows come in by
  // reference to the array, which keeps its size and allows the range loop.
  const auto coluna = [&](double x, double w, const QString& titulo, const auto& linhas) {
    double yy = y;
    Texto(su, {x, yy, w, 4}, titulo, fs, Qt::AlignCenter);
    yy += 4;
    for (const Linha& l : linhas) {
      // The caption takes 62% of the column and the value the rest, less 1 at the right edge.
      Texto(su, {x + 1, yy, w * 0.62, hLinha}, QString::fromUtf8(l.legenda), *l.fonteLegenda);
      Texto(su, {x + w * 0.62, yy, w * 0.38 - 1, hLinha}, Q(l.valor), *l.fonteValor, Qt::AlignRight | Qt::AlignVCenter);
      yy += hLinha;
    }
    return yy;
  };
  su.addHLine(y, 0, W);
  const double fimPrestador = coluna(0, W / 2, QStringLiteral("Detalhamento de Valores - Prestador dos Serviços"),
                                     prestador);
  const double fimISSQN = coluna(W / 2, W / 2, QStringLiteral("Cálculo do ISSQN devido no Município"), issqn);
  // The dividing line needs both ends, so it follows both calls. Seven rows of 4 under a title of
  // 4 make either column 32 high; the larger end is taken so that one may grow alone.
  su.addVLine(W / 2, y, std::max(fimPrestador, fimISSQN));
  y = std::max(fimPrestador, fimISSQN) + 0.5;

  // The note's other tax data; the national standard has no nature of the operation nor
  // cultural incentive, and its own Simples Nacional options.
  const bool nacional = d.Provedor == nfse::proPadraoNacional;
  std::string natureza, regime, simples, incentivador;
  // Without a provider object these texts stay empty and their boxes are printed without a value.
  if (provedor) {
    natureza = provedor->NaturezaOperacaoDescricao(n.NaturezaOperacao);
    regime = provedor->RegimeEspecialTributacaoDescricao(n.RegimeEspecialTributacao);
    simples = provedor->SimNaoDescricao(n.OptanteSimplesNacional);
    incentivador = provedor->SimNaoDescricao(n.IncentivadorCultural);
  }
  // Has to come after the provider's texts, since it overrides two of them. The Simples Nacional
  // option is taken from another field here and is filled even when there is no provider object.
  if (nacional) {
    natureza.clear();
    simples = nfse::OptanteSNToStr(n.OptanteSN);
  }
  su.addHLine(y, 0, W);
  Texto(su, {0, y, W, 4}, QStringLiteral("Outras Informações"), fs, Qt::AlignCenter);
  y += 4;
  const double w4 = W / 4;
  // An entry that does not apply gets an empty caption and value instead of being removed, so the
  // four boxes keep their quarter of the width and their places.
  const std::pair<QString, std::string> outrosDados[] = {
      {natureza.empty() ? QString() : QStringLiteral("Natureza da Operação"), natureza},
      {QStringLiteral("Regime Especial de Tributação"), regime},
      {QStringLiteral("Opção Simples Nacional"), simples},
      {nacional ? QString() : QStringLiteral("Incentivador Cultural"), nacional ? std::string() : incentivador}};
  for (std::size_t i = 0; i < std::size(outrosDados); ++i)
    form::Caixa(su, {w4 * double(i), y, w4, 8}, outrosDados[i].first, Q(outrosDados[i].second), fc, fv);
  y += 8;
  const std::string carimbo = danfse::Carimbo(d, n);
  // Drawn before the frame is closed, so the stamp stands inside the tax box and makes it 8
  // higher.
  if (!carimbo.empty()) {
    Texto(su, {0, y, W, 8}, Q(carimbo), form::Fonte(fam, 16, true), Qt::AlignCenter, Qt::red);
    y += 8;
  }
  su.addFrame({0, topoISSQN, W, y - topoISSQN});
  y += 1;

  // A text of nothing but spaces counts as empty, which lets the note's own text be used.
  const std::string outras =
      !rtl::Trim(d.OutrasInformacaoesImp).empty() ? danfse::PontoEVirgula(d.OutrasInformacaoesImp) : std::string();
  const std::string daNota = danfse::Quebras(n.OutrasInformacoes, quebraLinha);
  const std::string compl_ = danfse::Quebras(n.InformacoesComplementares, quebraLinha);
  std::string texto;
  // A code of 0 means there is no municipality to show, and the line is left out.
  if (n.Servico.MunicipioIncidencia != 0)
    texto = "Cod/Municipio da incidencia do ISSQN: " + std::to_string(n.Servico.MunicipioIncidencia) + " / " +
            n.Servico.xMunicipioIncidencia;
  // The printer's text replaces the note's; the two are not joined. The complementary text is
  // added after it in either case, below the incidence line if there is one.
  const std::string principal = outras.empty() ? daNota : outras;
  if (!principal.empty()) texto += (texto.empty() ? "" : "\n") + principal;
  if (!compl_.empty()) texto += (texto.empty() ? "" : "\n") + compl_;
  Texto(su, {0, y, W, 4}, QStringLiteral("OUTRAS INFORMAÇÕES"), fs);
  y += 4;
  const bool temQr = !n.Link.empty();
  // With a QR code the memo ends at W - 31 and the code starts at W - 29, so the text stays 2
  // clear of it. The narrower width must be set before the height is measured, because it changes
  // the line wrapping.
  report::Label& mo = form::Memo(su, {1, y, temQr ? W - 32 : W - 2, 6}, Q(texto), fc);
  mo.autoStretch = false;
  mo.rect.setHeight(std::max(6.0, mo.neededHeight()));
  if (temQr) su.addBarcode({W - 29, y, 28, 28}, report::Symbology::QRCode, n.Link).name = "qrcode";
  // The footer starts below the taller of the two. The code counts as 29, its 28 plus a margin: a
  // text 10 high beside it moves the offset by 30, and without a link by 11.
  y += std::max(mo.rect.height(), temQr ? 29.0 : 0.0) + 1;
  Texto(su, {0, y, W / 2, 4}, Q(danfse::LinhaImpressao(d)), fc);
  Texto(su, {W / 2, y, W / 2, 4}, Q(danfse::LinhaSistema(d)), fc, Qt::AlignRight | Qt::AlignVCenter);
  y += 4.5;
  if (d.ImprimeCanhoto) {
    // The dashed line marks where the stub is cut off; it lies midway in the gap of 2 between the
    // footer and the stub.
    report::Line& l = su.addHLine(y + 1, 0, W);
    l.style = Qt::DashLine;
    y += 2;
    su.addFrame({0, y, W, 18});
    // The stub is divided at 80% of the width: with W = 190 the receipt text gets 152 and the
    // number 38.
    const double xn = W * 0.8;
    Texto(su, {1, y + 1, xn - 2, 4},
          Q("Recebi(emos) de " + (p.RazaoSocial.empty() ? p.NomeFantasia : p.RazaoSocial)), fc);
    Texto(su, {1, y + 4.5, xn - 2, 4},
          QStringLiteral("os serviços constantes da Nota Fiscal Eletronica de Serviço  (NFSe) ao lado."), fc);
    // The amount quoted is the net value, and the year has two digits.
    Texto(su, {1, y + 8, xn - 2, 4},
          Q("Emissão:" + rtl::FormatDateTime("dd/mm/yy", n.DataEmissao) + "-Tomador:" + n.Tomador.RazaoSocial +
            "-Total:" + danfse::Moeda(v.ValorLiquidoNfse)),
          fc);
    Texto(su, {1, y + 12.5, W * 0.3, 4}, QStringLiteral("DATA _______ / _______ / __________"), fc);
    // The signature line starts at 35% of the width, beyond the date field, which ends at about
    // 30%, and stops 2 before the divider.
    su.addHLine(y + 13.5, W * 0.35, xn - 2);
    Texto(su, {W * 0.35, y + 13.5, xn - W * 0.35 - 2, 4}, QStringLiteral("Identificação e Assinatura do Recebedor"), fc,
          Qt::AlignCenter);
    su.addVLine(xn, y, y + 18);
    Texto(su, {xn, y + 3, W - xn, 4}, QStringLiteral("Número da Nota"), fc, Qt::AlignCenter);
    Texto(su, {xn, y + 8, W - xn, 5}, Q(danfse::NumeroOnze(n.Numero)), fs, Qt::AlignCenter);
    // The frame is 18 high; the extra 1 keeps it off the end of the band.
    y += 19;
  }
  // The final height is known only here, with or without the stub, and must be set before
  // prepare() lays out the pages.
  su.height = y;
  return r.prepare();
}

}  // namespace fiscal
