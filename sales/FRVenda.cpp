/*
 * Prints a stored sale or quote as an A4 list, a half-page list, a sectioned A4 form or a till
 * roll receipt, and can write the A4 forms to PDF. le loads the header row and items once into
 * Dados; ImprimeVenda picks the layout, while ImprimeCupomVenda builds the receipt itself. Each
 * layout adds its bands and a record callback over a shared vector, then calls prepare, which runs
 * the callbacks. LeOpcoesImpressaoVenda reads the settings that steer the title and receipt, and
 * callers may change them before printing.
 */
#include "sales/FRVenda.h"

#include <QImage>
#include <array>
#include <memory>
#include <vector>

#include "lib/ConsultaCampo.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/report/pdf.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "platform/rtl/text.h"
#include "sales/ColunasItens.h"

using rtl::Decimal;

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString u(const char* s) { return QString::fromUtf8(s); }
std::string moeda(Decimal v) { return "R$ " + Dinheiro(v); }

// The scrap count as the save stores it: "2", "1,5" (or a point decimal of older rows).
std::optional<Decimal> sucata(const db::Field& f) {
  // No stored count stays distinct from a count of zero, which the scrap notice depends on. A text
  // that both notations accept is read as the display form, since that is tried first.
  if (f.isNull()) return std::nullopt;
  if (auto d = Decimal::parseDisplay(f.asString())) return d;
  return Decimal::parsePlain(f.asString());
}

// The amounts stay Decimal here so that layouts can add and compare them; they become text when a
// line is filled. movSucata is empty for an item with no count.
struct Item {
  bool servico = false;
  std::string numItem, controle, produto, mecanico;
  Decimal preco, qtd, desconto, total;
  std::optional<Decimal> movSucata;
};

struct Dados {
  // Holds the header table's full row plus the joined customer, vehicle and salesperson columns,
  // so the layouts read them all by name from here.
  db::Row venda;
  std::vector<Item> itens;
};

// A quote ("ORC") is read from the quote tables, which have the sale's columns.
std::optional<Dados> le(db::Connection& c, const std::string& documento, const std::string& numero) {
  const bool orc = documento == "ORC";
  // These table names are the only varying text joined into the SQL; the two keys go in as
  // parameters.
  const std::string v = orc ? "torc" : "tvenda", iv = orc ? "titemorc" : "titemvenda";
  // The left joins keep a sale printable when its customer, vehicle or salesperson has no record.
  // LIMIT 1 holds the result to one row even if several vehicles share the plate.
  auto h = c.query(
      "Select " + v + ".*, tcli.Nome, tcli.CpfCnpj, CONCAT_WS(' ',tcli.Endereco,tcli.Numero,tcli.Complemento) AS "
      "EnderecoCli, CONCAT_WS(' - ',tcli.Bairro,tcli.Cidade,tcli.Estado) AS BairroCli, tcli.Telefone, tcli.email, "
      "tcli.Celular, tveic.AnoFab, tveic.AnoMod, tveic.KmMediaDia, tvend.Nome AS Nome_1 FROM " + v + " LEFT JOIN tcli ON " +
      v + ".Cliente=tcli.Controle LEFT JOIN tveic ON " + v + ".Placa=tveic.Placa LEFT JOIN tvend ON " + v +
      ".Vendedor=tvend.Controle Where " + v + ".Documento=:Documento And " + v + ".Numero=:Numero LIMIT 1",
      {{"Documento", documento}, {"Numero", numero}});
  if (h.empty()) return std::nullopt;
  Dados d{h[0], {}};
  // The NumItem order carries through to each layout, and it also decides which count is the last
  // one for the scrap notice.
  for (const auto& r : c.query("Select NumItem,NumMaterial,Produto,Custo,Quantidade,VlrDesconto,Total,MovSucata,TIS,"
                               "Mecanico From " + iv + " Where Documento=:Documento And Numero=:Numero Order By NumItem",
                               {{"Documento", documento}, {"Numero", numero}}))
    d.itens.push_back({r["TIS"].asString() == "09", r["NumItem"].asString(), r["NumMaterial"].asString(),
                       r["Produto"].asString(), r["Mecanico"].asString(), r["Custo"].asDecimal(), r["Quantidade"].asDecimal(),
                       r["VlrDesconto"].asDecimal(), r["Total"].asDecimal(), sucata(r["MovSucata"])});
  return d;
}

std::string qtdTexto(Decimal v) {
  // Trailing zeros go first, then the comma: "1,500" becomes "1,5" and "2,000" becomes "2". Once
  // the comma is gone the loop stops, so "10,000" gives "10" and keeps the zero of its whole part.
  std::string t = v.edit(3);
  while (t.find(',') != std::string::npos && (t.back() == '0' || t.back() == ',')) {
    const bool virgula = t.back() == ',';
    t.pop_back();
    if (virgula) break;
  }
  return t;
}

// The instalments of a sale by due date.
std::vector<std::pair<Decimal, std::string>> parcelas(db::Connection& c, const std::string& d, const std::string& n) {
  // The instalments are found through the origin document and number kept on the receivable. A
  // sale without any gives an empty list, and its caption is then left out.
  std::vector<std::pair<Decimal, std::string>> r;
  for (const auto& p : c.query("Select Total,Vencimento FROM tcontasr WHERE DocOrigem = :pDO And NumOrigem = :pNO Order "
                               "By Vencimento",
                               {{"pDO", d}, {"pNO", n}}))
    r.emplace_back(p["Total"].asDecimal(), rtl::DateToStr(p["Vencimento"].asDate()));
  return r;
}

// The item list: the detail band and the record loop over `itens`. The page number
// stands on a line of its own above the headers, clear of the columns.
void listaItens(report::Report& r, std::shared_ptr<std::vector<Item>> itens, bool qtdPrimeiro, double tamanho) {
  // Without the page number line the captions start at the top of the band; with it they move down
  // by 4.5, and the band grows by the same amount.
  const double topo = qtdPrimeiro ? 0 : 4.5;
  auto& cab = r.main.band(report::BandKind::ColumnHeader, topo + 6);
  const QString nomes[] = {"Controle", "Produto", u("Preço"), "Quant.", "Desc.", "Total"};
  // The half page shows the quantity first.
  const std::array<int, 6> o = qtdPrimeiro ? std::array<int, 6>{3, 0, 1, 2, 4, 5} : std::array<int, 6>{0, 1, 2, 3, 4, 5};
  std::array<QString, 6> titulos;
  std::array<bool, 6> numero{};
  // o[i] tells which field stands in column i. On the half page o[0] is 3, so "Quant." comes
  // first, and its numeric flag moves with it because fields from 2 upwards are the numbers.
  for (std::size_t i = 0; i < 6; ++i) {
    titulos[i] = nomes[o[i]];
    numero[i] = o[i] >= 2;
  }
  if (!qtdPrimeiro) cab.addPageNumber({150, 0, 40, 4.5}, u("Pág. %1"), tamanho);
  auto& det = r.main.band(report::BandKind::Detail, 4.5);
  const auto campos = MontaColunasItens(cab, topo, det, 4.5, titulos, numero, tamanho).valores;
  // campos and o are copied and itens is shared, as this function has returned by the time prepare
  // calls back. The labels themselves belong to the report.
  r.main.onDataRecord = [itens, campos, o](int n) {
    if (n > static_cast<int>(itens->size())) return false;
    const Item& it = (*itens)[static_cast<std::size_t>(n - 1)];
    // v is in the same fixed field order as nomes, and o picks from both, so caption and value
    // stay paired. A new field has to be added at the same place in each.
    const std::string v[] = {it.controle, it.produto, Dinheiro(it.preco), qtdTexto(it.qtd), Dinheiro(it.desconto),
                             Dinheiro(it.total)};
    for (std::size_t i = 0; i < 6; ++i) campos[i]->text = q(v[o[i]]);
    return true;
  };
}

// The title band: company lines, the sale, the customer and the vehicle.
void cabecalho(report::Report& r, const Dados& d, const EmpresaVenda& e, const OpcoesImpressaoVenda& o, bool meia,
               const std::string& pagamentos) {
  const auto& v = d.venda;
  const double f = meia ? 7 : 8;
  auto& t = r.band(report::BandKind::Title, meia ? 44 : 56);
  double x = 0;
  // The logo is tried on full pages only. If the file cannot be read as an image, x stays 0 and
  // the company lines start at the left edge; with a logo they start at 29 and are 101 wide.
  if (!meia && !o.logo.empty()) {
    QImage img(QString::fromStdString(o.logo.string()));
    if (!img.isNull()) {
      t.addImage({0, 0, 28, 28}, img);
      x = 28 + 1;  // the company lines start beside the logo
    }
  }
  t.addLabel({x, 0, 130 - x, 6}, q(e.empresa), 12, true);
  t.addLabel({x, 6, 130 - x, 4}, q(e.linhaEndereco()), f);
  t.addLabel({x, 10, 130 - x, 4}, q(e.linhaCidade()), f);
  t.addLabel({x, 14, 130 - x, 4}, q(e.cabecalho1), f);
  t.addLabel({x, 18, 130 - x, 4}, q(e.cabecalho2), f);
  // The company's third heading line doubles as the form's title, with a fixed text when it is
  // empty.
  t.addLabel({130, 0, 60, 5}, q(e.cabecalho3.empty() ? std::string("Listagem da Nota de Venda") : e.cabecalho3), 10,
             true, Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({130, 6, 60, 4}, q("Doc: " + rtl::DateToStr(v["Data"].asDate()) + " " + v["Hora"].asString()), f);
  t.addLabel({130, 10, 60, 4}, q("Imp: " + rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", o.impressao)), f);
  t.addLabel({0, 23, 40, 4}, q("Doc: " + v["Documento"].asString()), f, true);
  t.addLabel({40, 23, 45, 4}, q("Número: " + v["Numero"].asString()), f, true);
  t.addLabel({85, 23, 70, 4}, q("Vendedor: " + v["Nome_1"].asString()), f);
  t.addLabel({155, 23, 35, 4}, "Tipo:", f);
  // The sectioned form passes an empty text here because it lists the payments in a section of
  // their own.
  if (!pagamentos.empty()) t.addMemo({0, 27, 190, 4}, q(pagamentos), f);
  t.addHLine(32, 0, 190);
  double y = 33;
  // The customer name takes the caption's place when the CPF/CNPJ prints.
  if (o.mostraCpfCnpj) {
    t.addLabel({0, y, 110, 4}, q(v["Nome"].asString()), f, true);
    t.addLabel({110, y, 35, 4}, q(v["CpfCnpj"].asString()), f);
  } else {
    t.addLabel({0, y, 15, 4}, "Cliente:", f);
    t.addLabel({15, y, 130, 4}, q(v["Nome"].asString()), f, true);
  }
  t.addLabel({145, y, 45, 4}, q("Tel: " + v["Telefone"].asString()), f);
  y += 4;
  t.addLabel({0, y, 110, 4}, q("Endereço: " + v["EnderecoCli"].asString()), f);
  t.addLabel({110, y, 35, 4}, q("Cel: " + v["Celular"].asString()), f);
  y += 4;
  t.addLabel({0, y, 110, 4}, q("Bairro: " + v["BairroCli"].asString()), f);
  t.addLabel({110, y, 80, 4}, q(v["email"].asString()), f);
  y += 4;
  // The vehicle: its captions only in workshop mode, the values always.
  t.addLabel({0, y, 70, 4}, q(v["Veiculo"].asString()), f);
  // The captions end where the values begin, for example "Placa:" from 70 to 82 and the plate at
  // 82. With the captions off the values keep their places.
  if (o.modoOficina) {
    t.addLabel({70, y, 12, 4}, "Placa:", f);
    t.addLabel({110, y, 10, 4}, "Ano:", f);
    t.addLabel({128, y, 3, 4}, "/", f);
    t.addLabel({150, y, 8, 4}, "Km:", f);
  }
  t.addLabel({82, y, 28, 4}, q(v["Placa"].asString()), f);
  t.addLabel({120, y, 8, 4}, q(v["AnoFab"].asString()), f);
  t.addLabel({131, y, 10, 4}, q(v["AnoMod"].asString()), f);
  t.addLabel({158, y, 32, 4}, q(v["Km"].asString()), f);
}

std::string linhaPagamentos(const std::vector<PagamentoVenda>& p) {
  // Each payment adds its name, amount and " | ", so a filled line also ends with the separator.
  // No payments give an empty text, which drops the line from the title.
  if (p.empty()) return {};
  std::string t;
  for (const auto& l : p) t += l.nome + " " + Dinheiro(l.valor) + " | ";
  return t;
}

report::Document formaLista(db::Connection& c, const Dados& d, const EmpresaVenda& e, const OpcoesImpressaoVenda& o,
                            bool meia) {
  const auto& v = d.venda;
  const std::string doc = v["Documento"].asString(), num = v["Numero"].asString();
  report::Report r;
  r.page = report::PageSetup::a4();
  // Only the height changes for the half page; the width stays that of A4, so both forms share the
  // same column positions.
  if (meia) r.page.height = 139.9;
  r.title = q("Venda " + num);
  cabecalho(r, d, e, o, meia, linhaPagamentos(PagamentosVenda(c, doc, num)));
  // The items are copied into a shared vector because the record callback keeps hold of them,
  // while d is just the caller's reference.
  auto itens = std::make_shared<std::vector<Item>>(d.itens);
  listaItens(r, itens, meia, meia ? 7 : 8);

  std::string parc;
  const auto ps = parcelas(c, doc, num);
  // The full page writes each instalment in brackets, the half page after an asterisk; both give
  // the amount and then the due date.
  if (!ps.empty()) {
    parc = meia ? "Detalhe Parcelamento:" : "Parcelamento:";
    for (const auto& [total, venc] : ps)
      parc += meia ? " * " + Dinheiro(total) + " para " + venc : " [" + Dinheiro(total) + " para " + venc + "]";
  }
  const double f = meia ? 7 : 8;
  auto& s = r.band(report::BandKind::Summary, meia ? 34 : 46);
  s.addMemo({0, 0, 125, 12}, q(v["Obs"].asString()), f);
  if (!parc.empty()) {
    auto& m = s.addMemo({0, 13, 125, 8}, q(parc), f);
    m.font.setItalic(true);
  }
  const std::pair<const char*, const char*> a4[] = {{"Sub. Total.:", "Valor"}, {"Desconto.:", "Desconto"},
                                                    {"Frete.:", "Frete"},      {"Outros.:", "Outros"},
                                                    {"IPI.:", "IPI"},          {"ICMS ST.:", "ST"},
                                                    {"Total:", "Total"}};
  // The half page moves the subtotal down to stand just above the total.
  const std::pair<const char*, const char*> mc[] = {{"Desc.:", "Desconto"}, {"Frete.:", "Frete"},
                                                    {"Outros.:", "Outros"}, {"IPI.:", "IPI"},
                                                    {"ICMS ST.:", "ST"},    {"Sub. Total:", "Valor"},
                                                    {"Total:", "Total"}};
  double y = 0;
  // The choice between a4 and mc compiles because both arrays have the same length. A line added
  // to one has to be added to the other as well.
  for (const auto& [rotulo, coluna] : meia ? mc : a4) {
    s.addLabel({130, y, 60, 4}, q(std::string(rotulo) + " " + Dinheiro(v[coluna].asDecimal())), f,
               std::string(coluna) == "Total", Qt::AlignRight | Qt::AlignVCenter);
    y += 4;
  }
  if (!meia) {
    // Seven lines of 4 leave y at 28, so the rule is at 29 and the footer texts at 30 and 34,
    // ending at 38 within the band of 46.
    s.addHLine(y + 1, 0, 190);
    s.addLabel({0, y + 2, 190, 4}, q(e.rodape1), f, false, Qt::AlignCenter);
    s.addLabel({0, y + 6, 190, 4}, q(e.rodape2), f, false, Qt::AlignCenter);
    // The scrap notice: the casings the customer took home (the last item with a count).
    std::optional<Decimal> contagem;
    for (const auto& i : d.itens)
      if (i.movSucata) contagem = i.movSucata;
    if (contagem) {
      const Item* linha = nullptr;
      for (const auto& i : d.itens)
        if (i.movSucata && *i.movSucata == *contagem) {
          linha = &i;
          break;
        }
      // The notice needs a quantity that differs from the count. With 4 sold and a count of 1 it
      // states that 3 casings were taken; with 4 and 4 no footer band is created.
      if (linha && linha->qtd != *contagem) {
        auto& pf = r.band(report::BandKind::PageFooter, 18);
        pf.addLabel({0, 0, 190, 4}, u("O CLIENTE OPTOU POR LEVAR OS PNEUS ANTIGOS (CARCAÇAS) ASSUMINDO ASSIM A "
                                      "RESPONSABILIDADE"),
                    7, true, Qt::AlignCenter);
        pf.addLabel({0, 4, 190, 4},
                    u("DESCRITA NA RESOLUÇÃO N. 258 DO CONSELHO NACIONAL DO MEIO AMBIENTE (CONAMA)"), 7, true,
                    Qt::AlignCenter);
        pf.addHLine(13, 60, 130);
        pf.addLabel({60, 14, 70, 4}, q("Assinatura resp. levou " + qtdTexto(linha->qtd - *contagem) + " carcaça(s)"),
                    7, false, Qt::AlignCenter);
      }
    }
  }
  return r.prepare();
}

// TF_RVenda1: payments, products and services in sections, summary and observation.
report::Document formaItens(db::Connection& c, const Dados& d, const EmpresaVenda& e,
                            const OpcoesImpressaoVenda& o) {
  const auto& v = d.venda;
  const std::string doc = v["Documento"].asString(), num = v["Numero"].asString();
  report::Report r;
  r.page = report::PageSetup::a4();
  // These margins are set before any band is added and apply to this form alone.
  r.page.marginTop = 5;
  r.page.marginRight = 5;
  r.title = q("Venda " + num);
  cabecalho(r, d, e, o, false, {});

  // One record loop: the payment lines, then the products, then the services; a group
  // per kind with its captions and its sum, so an empty kind prints nothing at all.
  struct Linha {
    // The number is also the index into somas and into the caption table nomes, so the three must
    // keep the same order.
    int secao;  // 0 payments, 1 products, 2 services
    std::array<std::string, 6> v;
  };
  auto linhas = std::make_shared<std::vector<Linha>>();
  auto somas = std::make_shared<std::array<Decimal, 3>>();
  // The stored value excludes the change: a row with 90 and a change of 10 prints 100 paid, 10
  // change and 90 received. The section's sum adds the received amounts.
  for (const auto& p : c.query("SELECT ttipopagamento.Nome,trecebimento.Valor+trecebimento.Troco as Valor,"
                               "trecebimento.Parcela,trecebimento.Troco,trecebimento.Valor as Total FROM trecebimento "
                               "LEFT JOIN ttipopagamento ON trecebimento.TipoPagamento=ttipopagamento.Controle WHERE "
                               "Documento = :pDoc AND Numero = :pNum ORDER BY trecebimento.Controle",
                               {{"pDoc", doc}, {"pNum", num}})) {
    linhas->push_back({0, {p["Nome"].asString(), Dinheiro(p["Valor"].asDecimal()), p["Parcela"].asString(),
                           Dinheiro(p["Troco"].asDecimal()), Dinheiro(p["Total"].asDecimal()), ""}});
    (*somas)[0] = (*somas)[0] + p["Total"].asDecimal();
  }
  // Going through the items twice groups them by kind and keeps their NumItem order within each
  // kind. The group key relies on these unbroken runs.
  for (int secao = 1; secao <= 2; ++secao)
    for (const auto& i : d.itens)
      if (i.servico == (secao == 2)) {
        linhas->push_back({secao, {i.controle, i.produto, Dinheiro(i.preco), qtdTexto(i.qtd), Dinheiro(i.desconto),
                                   Dinheiro(i.total)}});
        (*somas)[static_cast<std::size_t>(secao)] = (*somas)[static_cast<std::size_t>(secao)] + i.total;
      }
  // atual follows the record just loaded, ultima the record last printed. Two variables are needed
  // because a footer prints after the next record may already be loaded.
  auto atual = std::make_shared<std::size_t>(0);
  auto ultima = std::make_shared<int>(0);
  auto& g = r.main.addGroup([linhas, atual] { return QString::number((*linhas)[*atual].secao); }, 11, 6);
  auto& titulo = g.header->addLabel({0, 0, 190, 5}, {}, 10, true);
  auto& det = r.main.band(report::BandKind::Detail, 4.5);
  // Every section's columns hold a text, then amounts (the payments: paid, instalments,
  // change, received).
  const auto colunas = MontaColunasItens(*g.header, 6, det, 4.5, {}, {false, false, true, true, true, true}, 8);
  const auto cols = colunas.titulos;
  const auto campos = colunas.valores;
  // This runs when a group opens, so atual is at the group's first line and gives the section for
  // both title and captions. Payments get an empty title.
  g.header->beforePrint = [linhas, atual, &titulo, cols](report::Band&, bool&) {
    const int s = (*linhas)[*atual].secao;
    static const char* const nomes[3][6] = {
        {"Tipo de Pagamento", "Pago", "Parc.", "Troco", "Recebido", ""},
        {"Controle", "Produto", "Preço", "Quant.", "Desc.", "Total"},
        {"Controle", "Serviço", "Preço", "Quant.", "Desc.", "Total"}};
    titulo.text = s == 0 ? QString() : s == 1 ? u("Lancamento de Produtos") : u("Lancamento de Serviços");
    for (std::size_t i = 0; i < 6; ++i) cols[i]->text = u(nomes[s][i]);
  };
  auto& soma = g.footer->addLabel({110, 0, 80, 5}, {}, 8, true, Qt::AlignRight | Qt::AlignVCenter);
  // When the first product is loaded after the payments, atual already says 1 but ultima still
  // says 0, so the closing footer prints "Recebido:" with the payments' sum.
  g.footer->beforePrint = [ultima, somas, &soma](report::Band&, bool&) {
    const int s = *ultima;
    const char* rotulo = s == 0 ? "Recebido:" : s == 1 ? "Produtos:" : "Serviços:";
    soma.text = u(rotulo) + " R$ " + q(Dinheiro((*somas)[static_cast<std::size_t>(s)]));
  };
  det.beforePrint = [linhas, atual, ultima](report::Band&, bool&) { *ultima = (*linhas)[*atual].secao; };
  // The six cells were made into text when the lines were collected, so this only copies them.
  // Payment lines fill the sixth with an empty text to overwrite what an earlier record left.
  r.main.onDataRecord = [linhas, atual, campos](int n) {
    if (n > static_cast<int>(linhas->size())) return false;
    *atual = static_cast<std::size_t>(n - 1);
    for (std::size_t i = 0; i < 6; ++i) campos[i]->text = q((*linhas)[*atual].v[i]);
    return true;
  };

  // Only a null observation drops the block and shortens the band; an empty text still prints the
  // rule and the caption.
  const bool comObs = !v["Obs"].isNull();
  auto& s = r.band(report::BandKind::Summary, comObs ? 60 : 40);
  const std::pair<const char*, const char*> valores[] = {{"Sub.Total:", "Valor"}, {"Desc:", "Desconto"},
                                                         {"Frete:", "Frete"},     {"Outros:", "Outros"},
                                                         {"IPI:", "IPI"},         {"ICMS ST:", "ST"},
                                                         {"Total:", "Total"}};
  double x = 0;
  // The amounts run across the page in seven steps of 27, using 189 of the 190 width, so an eighth
  // would not fit at this width.
  for (const auto& [rotulo, coluna] : valores) {
    s.addLabel({x, 1, 27, 4}, q(std::string(rotulo) + " " + Dinheiro(v[coluna].asDecimal())), 7,
               std::string(coluna) == "Total");
    x += 27;
  }
  if (comObs) {
    s.addHLine(7, 0, 190);
    s.addLabel({0, 8, 30, 4}, u("Observação:"), 8, true);
    s.addMemo({0, 12, 190, 20}, q(v["Obs"].asString()), 8);
  }
  return r.prepare();
}

}  // namespace

OpcoesImpressaoVenda LeOpcoesImpressaoVenda(db::Connection& c, const rtl::DateTime& agora,
                                            const std::filesystem::path& pasta) {
  OpcoesImpressaoVenda o;
  o.mostraCpfCnpj = lib::RetornaConfiguracao(c, "VendaOrcMostraCPFCNPJCliImpressaoA4") == "SIM";
  // Workshop mode is on for a setting other than "0", whereas the two yes/no settings need exactly
  // "SIM".
  o.modoOficina = lib::RetornaConfiguracao(c, "ModoOperacaoPadraoVorlenTipoSistema") != "0";
  if (!pasta.empty() && lib::RetornaConfiguracao(c, "LogoImpressoNaVendaA4") == "SIM") {
    // With an error code, exists returns false on a file system error instead of throwing, and the
    // sale prints without a logo.
    std::error_code ec;
    if (std::filesystem::exists(pasta / "logovelumarinto.jpg", ec)) o.logo = pasta / "logovelumarinto.jpg";
  }
  o.impressao = agora;
  return o;
}

report::Document ImprimeVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                              const EmpresaVenda& empresa, const OpcoesImpressaoVenda& opcoes, FormaVenda forma) {
  const auto d = le(c, documento, numero);
  // An unknown sale or quote gives an empty document, so callers get a result they can preview or
  // save without a separate check.
  if (!d) {
    report::Report r;
    return r.prepare();
  }
  if (forma == FormaVenda::Itens) return formaItens(c, *d, empresa, opcoes);
  // The A4 and half-page forms share one layout function, and the last argument tells them apart.
  return formaLista(c, *d, empresa, opcoes, forma == FormaVenda::MeiaFolha);
}

CupomRelatorio ImprimeCupomVenda(db::Connection& c, const std::string& documento, const std::string& numero,
                                 const EmpresaVenda& empresa, const OpcoesImpressaoVenda& opcoes, int margem) {
  CupomRelatorio out;
  const auto d = le(c, documento, numero);
  report::Report r;
  r.page = report::PageSetup::roll(82);
  r.page.marginLeft = r.page.marginRight = r.page.marginTop = 0;
  r.page.marginBottom = 100;
  r.title = q("Cupom " + numero);
  // A missing sale still returns a prepared document without bands; copias keeps its default
  // value.
  if (!d) {
    out.documento = r.prepare();
    return out;
  }
  const auto& v = d->venda;
  // Each margin unit is 10 px of the 310 px roll: 82 / 31 mm.
  const double m = margem * 82.0 / 31.0;
  const double w = 78 - m;
  // The height of 10 is provisional. How many lines print depends on the data, so the real height
  // is set from y once the last line is placed.
  auto& t = r.band(report::BandKind::Title, 10);
  double y = 0;
  // Each call places a line at y and moves y down by 3.6, so the order of the calls is the order
  // on paper, and a skipped call leaves no gap.
  const auto linha = [&](const std::string& texto, bool negrito = false) {
    t.addLabel({m, y, w, 3.6}, q(texto), 7, negrito);
    y += 3.6;
  };
  linha(empresa.empresa, true);
  linha(empresa.linhaEndereco());
  linha(empresa.linhaCidade());
  linha("E-mail: " + empresa.email);
  linha("Doc: " + v["Documento"].asString() + " Número: " + v["Numero"].asString());
  linha("Data: " + rtl::DateToStr(v["Data"].asDate()) + " Hora: " + v["Hora"].asString());
  linha("Data Impressão: " + rtl::FormatDateTime("dd/mm/yyyy", opcoes.impressao) +
        " Hora Impressão: " + rtl::FormatDateTime("hh:nn:ss", opcoes.impressao));
  if (opcoes.modoOficina) {
    linha("Veiculo: " + v["Veiculo"].asString() + " Mod: " + v["AnoMod"].asString());
    linha("Placa: " + v["Placa"].asString() + " Km Atual: " + v["Km"].asString() +
          " Km Media Dia: " + v["KmMediaDia"].asString());
  }
  linha("Cliente: " + v["Nome"].asString());
  // Empty address and district lines are left out; the lines below move up.
  const std::string endereco = rtl::Trim(v["EnderecoCli"].asString()), bairro = v["BairroCli"].asString();
  if (!endereco.empty()) linha(endereco);
  // CONCAT_WS skips null parts but keeps the separators of empty ones, so a customer with three
  // empty fields arrives as " -  - ". A text made up of just spaces and hyphens counts as empty.
  if (!bairro.empty() && bairro != " -  - " && bairro.find_first_not_of(" -") != std::string::npos) linha(bairro);
  const std::string tel = v["Telefone"].asString(), cel = v["Celular"].asString();
  if (!tel.empty() && !cel.empty())
    linha("Tel: " + tel + " Cel: " + cel);
  else if (!tel.empty())
    linha("Tel: " + tel);
  else if (!cel.empty())
    linha("Cel: " + cel);
  linha("Vendedor: " + v["Nome_1"].asString());
  const auto pagamentos = PagamentosVenda(c, documento, numero);
  std::string formas;
  Decimal soma, troco;
  // The received and change amounts are added up here for the summary far below, in the same pass
  // that builds the payment text.
  for (const auto& p : pagamentos) {
    formas += lib::RemoveAcentos(p.nome) + " " + moeda(p.valor) + " | ";
    soma = soma + p.valor;
    troco = troco + p.troco;
  }
  // Cuts the last " | ". The size check matters when there are no payments: subtracting 3 from an
  // unsigned zero would wrap to a huge length.
  if (formas.size() >= 3) formas.resize(formas.size() - 3);
  linha("Forma de Pagamento: " + formas);
  t.height = y + 1;
  // The last payment alone decides the number of copies, and a value below 2 leaves the default
  // untouched.
  if (!pagamentos.empty() && pagamentos.back().qtdImprimeCupom >= 2) out.copias = pagamentos.back().qtdImprimeCupom;

  auto& cab = r.main.band(report::BandKind::ColumnHeader, 4);
  cab.addFrame({m, 0, w, 4}, 0.1);
  cab.addLabel({m + 1, 0, 40, 4}, "PRODUTO", 7, true);
  cab.addLabel({m + 41, 0, 12, 4}, "UNIT.", 7, true);
  cab.addLabel({m + 53, 0, 10, 4}, "QTD.", 7, true);
  // The width w - 64 makes this caption end 1 mm inside the right side of the frame, whatever the
  // margin is.
  cab.addLabel({m + 63, 0, w - 64, 4}, "VALOR", 7, true, Qt::AlignRight | Qt::AlignVCenter);
  auto itens = std::make_shared<std::vector<Item>>(d->itens);
  // A record takes two lines of 3.6: the product's name across the full width, and the calculation
  // right-aligned beneath it.
  auto& det = r.main.band(report::BandKind::Detail, 7.2);
  auto& descricao = det.addLabel({m, 0, w, 3.6}, {}, 7);
  auto& valores = det.addLabel({m, 3.6, w, 3.6}, {}, 7, false, Qt::AlignRight | Qt::AlignVCenter);
  // The two labels are captured by reference and belong to the detail band, so this stays valid as
  // long as r does.
  r.main.onDataRecord = [itens, &descricao, &valores](int n) {
    if (n > static_cast<int>(itens->size())) return false;
    const Item& i = (*itens)[static_cast<std::size_t>(n - 1)];
    descricao.text = q("* " + i.produto);
    valores.text = q(i.controle + " " + Dinheiro(i.preco) + " x " + qtdTexto(i.qtd) + " = " + Dinheiro(i.total));
    return true;
  };

  const Decimal acrescimo = v["ST"].asDecimal() + v["Frete"].asDecimal() + v["Seguro"].asDecimal() + v["Outros"].asDecimal() + v["IPI"].asDecimal();
  auto& s = r.band(report::BandKind::Summary, 10);
  // y starts again for the summary band. linha and total move the same variable, so linha must not
  // be called from here on.
  y = 1;
  const auto total = [&](const std::string& rotulo, const std::string& valor, bool negrito = false) {
    s.addLabel({m, y, w, 3.6}, q(rotulo + " " + valor), 7, negrito, Qt::AlignRight | Qt::AlignVCenter);
    y += 3.6;
  };
  total("Sub. Total.:", moeda(v["Valor"].asDecimal()));
  total("Desconto.:", moeda(v["Desconto"].asDecimal()));
  // A sum of charges that is zero or negative prints as a fixed zero amount.
  total("Acrescimo.:", acrescimo.isPositive() ? moeda(acrescimo) : "R$ 0,00");
  total("Total:", moeda(v["Total"].asDecimal()), true);
  // Without payment values the received and change lines are left out.
  if (soma.isPositive()) {
    s.addHLine(y + 0.5, m, m + w);
    y += 1;
    // The change is added back to show what the customer handed over: payments of 90 with a change
    // of 10 print 100 received and 10 change.
    total("Recebido.:", moeda(soma + troco));
    total("Troco:", moeda(troco));
  }
  if (!v["Obs"].asString().empty()) {
    s.addMemo({m, y, w, 4}, q(v["Obs"].asString()), 7);
    y += 4;
  }
  // The dot is the lowest mark on the receipt and ends at y + 5.6, just inside the final height of
  // y + 6.
  s.addLabel({m, y + 2, 4, 3.6}, ".", 7);
  s.height = y + 6;
  out.documento = r.prepare();
  return out;
}

std::filesystem::path GravaVendaPDF(db::Connection& c, const std::string& documento, const std::string& numero,
                                    bool itens, bool oficina, const rtl::DateTime& agora,
                                    const std::filesystem::path& pastaInstalacao, const std::filesystem::path& pasta) {
  auto opcoes = LeOpcoesImpressaoVenda(c, agora, pastaInstalacao);
  // The caller's choice replaces the workshop setting just read from the database, so this line
  // has to follow the call that reads the options.
  opcoes.modoOficina = oficina;
  // Creates missing parent folders too, accepts a folder that already exists, and throws if it
  // cannot create one, in which case nothing is written.
  std::filesystem::create_directories(pasta);
  // The name is built from the two keys, such as "ORC 123.pdf", so printing the same sale again,
  // in whichever form, leads to the same path.
  const auto arquivo = pasta / (documento + " " + numero + ".pdf");
  report::writePdf(ImprimeVenda(c, documento, numero, LeEmpresaVenda(c), opcoes, itens ? FormaVenda::Itens : FormaVenda::A4),
                   QString::fromStdString(arquivo.string()));
  return arquivo;
}

}  // namespace vendas
