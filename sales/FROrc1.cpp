/*
 * Prints a stored quote on A4, or on half a sheet, from the torc header, its customer and its
 * titemorc lines. The items are loaded as text beforehand, products before services, along with
 * one sum per kind. While the report is prepared, the record callback fills the detail labels and
 * moves a shared index, from which the group key and the group header take the kind of the current
 * item. The group footer relies instead on the kind noted when a detail line was last printed.
 * Bands and callbacks must all be in place before prepare runs.
 */
#include "sales/FROrc1.h"

#include <array>
#include <memory>
#include <vector>

#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"
#include "sales/ColunasItens.h"
#include "sales/Documento.h"
#include "sales/CupomVenda.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"

using rtl::Decimal;

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// One printed line, already formatted; servico decides the section it falls in.
struct Item {
  bool servico = false;
  QString controle, produto, preco, qtd, desc, total;
};

}  // namespace

EmpresaImpressao EmpresaImpressaoDe(const EmpresaVenda& e) {
  // The mask is applied only when 14 characters remain after stripping; a value of another length
  // is passed on as it was stored.
  const std::string cnpj = lib::RemoveMascara(e.cnpj);
  return {e.empresa, e.linhaEndereco(), e.linhaCidade(), e.cabecalho1, e.cabecalho2,
          cnpj.size() == 14 ? lib::MascaraCNPJ(cnpj) : e.cnpj};
}

report::Document ImprimeOrcamentoA4(db::Connection& c, const std::string& documento, const std::string& numero,
                                    const EmpresaImpressao& empresa, const rtl::DateTime& impressao,
                                    bool secoes, bool meiaFolha) {
  // The left joins keep the quote printable when its salesperson or vehicle has no record; those
  // fields then come back null.
  auto h = c.query(
      "Select torc.Cliente,torc.Documento,torc.Numero,torc.Hora,torc.Data,torc.Valor,torc.Vendedor,torc.Km,"
      "torc.Veiculo,torc.Desconto,torc.Obs,torc.Frete,torc.Outros,torc.IPI,torc.ST,torc.Seguro,torc.Placa,"
      "torc.Total,tvend.Nome,tveic.AnoFab,tveic.AnoMod from torc LEFT JOIN tvend ON torc.Vendedor=tvend.Controle "
      "LEFT JOIN tveic ON torc.Placa=tveic.Placa Where torc.Documento = :pDocumento and torc.Numero = :pNumero",
      {{"pDocumento", documento}, {"pNumero", numero}});
  report::Report r;
  r.page = report::PageSetup::a4();
  // Half of the 297 high sheet is 148.5. The half sheet has just the single list, so meiaFolha
  // overrides a true secoes.
  if (meiaFolha) {
    r.page.height = 148.5;
    secoes = false;
  }
  r.title = q("Orcamento " + numero);
  // An unknown quote gives a document that has a title but no bands, not an error.
  if (h.empty()) return r.prepare();
  const auto& o = h[0];
  auto cli = c.query(
      "Select Nome,CpfCnpj,CONCAT_WS(' ',Endereco,Numero,Complemento) AS Endereco,CONCAT_WS(' - ',Bairro,Cidade,Estado) "
      "AS Bairro,Telefone,email,Celular from tcli Where Controle = :pControle",
      {{"pControle", o["Cliente"].asInt()}});
  // If the customer is not found, each field reads as empty and its caption still prints.
  auto campo = [&](const char* n) { return cli.empty() ? QString() : q(cli[0][n].asString()); };

  // The last title line starts at 47 and is 4 high, so it ends at 51 inside the 52 of the band;
  // another line needs a taller band.
  auto& t = r.band(report::BandKind::Title, 52);
  t.addLabel({0, 0, 130, 6}, q(empresa.empresa), 12, true);
  if (!empresa.cnpj.empty())
    t.addLabel({130, 0, 60, 6}, q("CNPJ: " + empresa.cnpj), 8, false, Qt::AlignRight | Qt::AlignVCenter);
  t.addLabel({0, 6, 190, 4}, q(empresa.endereco));
  t.addLabel({0, 10, 190, 4}, q(empresa.cidade));
  t.addLabel({0, 14, 190, 4}, q(empresa.cabecalho1));
  t.addLabel({0, 18, 190, 4}, q(empresa.cabecalho2));
  t.addLabel({0, 23, 95, 4}, "Doc: " + q(rtl::DateToStr(o["Data"].asDate()) + " " + o["Hora"].asString()));
  t.addLabel({95, 23, 95, 4}, "Imp: " + q(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", impressao)));
  t.addLabel({0, 27, 130, 4}, "Cliente: " + campo("Nome") + " " + campo("CpfCnpj"));
  t.addLabel({130, 27, 60, 4}, q(o["Documento"].asString() + " " + o["Numero"].asString()), 10, true);
  t.addLabel({0, 31, 190, 4}, QString::fromUtf8("Endereço: ") + campo("Endereco"));
  t.addLabel({0, 35, 190, 4}, "Bairro: " + campo("Bairro"));
  t.addLabel({0, 39, 60, 4}, "Tel: " + campo("Telefone"));
  t.addLabel({60, 39, 60, 4}, "Cel: " + campo("Celular"));
  t.addLabel({120, 39, 70, 4}, campo("email"));
  t.addLabel({0, 43, 60, 4}, q(o["Veiculo"].asString()));
  t.addLabel({60, 43, 40, 4}, "Placa: " + q(o["Placa"].asString()));
  t.addLabel({100, 43, 40, 4}, "Ano: " + q(o["AnoFab"].asString() + "/" + o["AnoMod"].asString()));
  t.addLabel({140, 43, 50, 4}, "Km: " + q(o["Km"].asString()));
  t.addLabel({0, 47, 190, 4}, "Vend: " + q(o["Nome"].asString()));

  // Products first, then services: one loop whose group breaks on the kind of item, the
  // group header with the section's title and captions, its footer with the section's sum.
  auto itens = std::make_shared<std::vector<Item>>();
  // Index 0 holds the products' sum and index 1 the services'. Both are complete before printing
  // starts, so the footers only look them up.
  auto somas = std::make_shared<std::array<Decimal, 2>>();
  // The first pass reads products and the second services, which puts each kind in one unbroken
  // run. The IS NULL test is needed because in SQL a null TIS compared with <> is not true, and
  // such an item would otherwise be missing from both passes.
  for (int servicos = 0; servicos < 2; ++servicos)
    for (const auto& i : c.query(std::string("Select NumMaterial,Produto,Custo,Quantidade,VlrDesconto,Total From titemorc "
                                             "Where Documento = :pDocumento and Numero = :pNumero and ") +
                                     (servicos ? "TIS = '09'" : "(TIS <> '09' OR TIS IS NULL)") + " Order By NumItem",
                                 {{"pDocumento", documento}, {"pNumero", numero}})) {
      itens->push_back({servicos == 1, q(i["NumMaterial"].asString()), q(i["Produto"].asString()),
                        q(i["Custo"].asDecimal().display(2)), q(i["Quantidade"].asDecimal().edit(3)),
                        q(i["VlrDesconto"].asDecimal().display(2)), q(i["Total"].asDecimal().display(2))});
      (*somas)[static_cast<std::size_t>(servicos)] = (*somas)[static_cast<std::size_t>(servicos)] + i["Total"].asDecimal();
    }
  auto atual = std::make_shared<std::size_t>(0);
  auto ultimo = std::make_shared<bool>(false);
  auto& det = r.main.band(report::BandKind::Detail, 5);
  const std::array<bool, 6> numerica{false, false, true, true, true, true};
  std::array<report::Label*, 6> campos{};
  // Both branches fill campos, which the record callback below uses without knowing the layout.
  // The single list puts its captions in the column header, the sections in the group header.
  if (!secoes) {
    auto& cab = r.main.band(report::BandKind::ColumnHeader, 6);
    campos = MontaColunasItens(cab, 0, det, 5, {"Controle", "Produto", QString::fromUtf8("Preço"), "Quant.", "Desc.",
                                               "Total"},
                               numerica, 8)
                 .valores;
  } else {
  // The key changes where products give way to services. If the kinds were mixed in itens, a
  // section would open several times and print its full sum each time.
  auto& g = r.main.addGroup([itens, atual] { return (*itens)[*atual].servico ? QString("S") : QString("P"); }, 11, 6);
  auto& titulo = g.header->addLabel({0, 0, 190, 5}, {}, 10, true);
  const auto colunas =
      MontaColunasItens(*g.header, 6, det, 5, {"Controle", QString(), QString::fromUtf8("Preço"), "Quant.", "Desc.", "Total"},
                        numerica, 8);
  campos = colunas.valores;
  auto* coluna = colunas.titulos[1];
  // The caption of the second column and the section title are set just before the header prints,
  // when atual already points at the first item of the new group.
  g.header->beforePrint = [itens, atual, &titulo, coluna](report::Band&, bool&) {
    const bool sv = (*itens)[*atual].servico;
    titulo.text = sv ? QString::fromUtf8("Lancamento de Serviços") : QString("Lancamento de Produtos");
    coluna->text = sv ? QString::fromUtf8("Serviço") : QString("Produto");
  };
  auto& soma = g.footer->addLabel({120, 0, 70, 5}, {}, 8, true, Qt::AlignRight | Qt::AlignVCenter);
  // The footer closes the group of the last line printed (the next record may be loaded).
  g.footer->beforePrint = [ultimo, somas, &soma](report::Band&, bool&) {
    const bool sv = *ultimo;
    soma.text = (sv ? QString::fromUtf8("Serviços:") : QString("Produtos:")) + " R$ " +
                q((*somas)[sv ? 1 : 0].display(2));
  };
  }
  // With products at 0 and 1 and a service at 2, loading record 3 moves atual to 2 before the
  // products' footer prints. ultimo still says product then, so the footer takes the right sum.
  det.beforePrint = [itens, atual, ultimo](report::Band&, bool&) { *ultimo = (*itens)[*atual].servico; };
  // campos is copied into the callback, so this assignment has to stay after the branch that fills
  // it; earlier it would copy null pointers.
  r.main.onDataRecord = [itens, atual, campos](int n) {
    if (n > static_cast<int>(itens->size())) return false;
    *atual = static_cast<std::size_t>(n - 1);
    const Item& it = (*itens)[*atual];
    const QString v[] = {it.controle, it.produto, it.preco, it.qtd, it.desc, it.total};
    for (std::size_t i = 0; i < 6; ++i) campos[i]->text = v[i];
    return true;
  };

  // A null or empty observation drops the frame and uses the shorter band. The seven amount lines
  // of 4.5 take 31.5, which fits the 32 left then.
  const bool comObs = !o["Obs"].isNull() && !o["Obs"].asString().empty();
  auto& sum = r.band(report::BandKind::Summary, comObs ? 40 : 32);
  const std::pair<const char*, const char*> valores[] = {{"Sub.Total:", "Valor"}, {"Desc:", "Desconto"},
                                                         {"Frete:", "Frete"},     {"Outros:", "Outros"},
                                                         {"IPI:", "IPI"},         {"ICMS ST:", "ST"},
                                                         {"Total:", "Total"}};
  double y = 0;
  // The second name of each pair is both the torc column to read and, for "Total", the test that
  // makes the line bold.
  for (const auto& [rotulo, coluna] : valores) {
    sum.addLabel({120, y, 70, 4.5}, q(std::string(rotulo) + " " + o[coluna].asDecimal().display(2)), 8,
                 std::string(coluna) == "Total", Qt::AlignRight | Qt::AlignVCenter);
    y += 4.5;
  }
  if (comObs) {
    sum.addFrame({0, 0, 115, 32});
    sum.addLabel({2, 1, 111, 4}, QString::fromUtf8("Observação:"), 8, true);
    sum.addMemo({2, 5, 111, 26}, q(o["Obs"].asString()));
  }
  return r.prepare();
}

}  // namespace vendas
