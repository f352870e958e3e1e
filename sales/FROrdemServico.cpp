/*
 * Prints one service order with its customer, salesperson, mechanic, vehicle and company data. The
 * order is read first and the function ends early if it does not exist; the vehicle years and the
 * company lines come from two further queries. All content is placed at fixed positions in a title
 * band and a summary band, with no detail band or record callback, so prepare has just these two
 * to print.
 */
#include "sales/FROrdemServico.h"

#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/report/report.h"
#include "platform/rtl/format.h"

namespace vendas {
namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Both keys are needed to find an order, as the query matches Numero and Documento together.
// impressao is the printing time shown, passed in by the caller.
report::Document ImprimeOrdemServico(db::Connection& c, const std::string& documento, const std::string& numero,
                                     const rtl::DateTime& impressao) {
  report::Report r;
  r.page = report::PageSetup::a4();
  r.title = q("Ordem de Serviço " + numero);
  // The left joins let an order print without a known customer, salesperson or mechanic. The
  // aliases keep equal column names apart: Nome is the customer, Nome_1 the salesperson, Nome_2
  // the mechanic, and the customer's house number is folded into Endereco so that Numero stays the
  // order's.
  const auto os = c.query(
      "SELECT tordemservico.Documento, tordemservico.Numero, tordemservico.Cliente, tordemservico.Data, "
      "tordemservico.Vendedor, tordemservico.Mecanico, tordemservico.Placa, tordemservico.Veiculo, "
      "tordemservico.DefRelatado, tordemservico.DefEncontrado, tordemservico.NivelCombustivel, tordemservico.Km, "
      "tordemservico.Eqpto, tcli.Controle, tcli.Nome, CONCAT_WS(' ',tcli.Endereco,tcli.Numero,tcli.Complemento) AS "
      "Endereco, CONCAT_WS(' - ',tcli.Bairro,tcli.Cidade,tcli.Estado) AS Bairro, tcli.Telefone, tcli.email, "
      "tcli.Celular, tvend.Nome AS Nome_1, tmec.Nome AS Nome_2 FROM tordemservico LEFT JOIN tcli ON "
      "tordemservico.Cliente = tcli.Controle LEFT JOIN tvend ON tordemservico.Vendedor = tvend.Controle LEFT JOIN "
      "tmec ON tordemservico.Mecanico = tmec.Controle WHERE tordemservico.Numero = :num AND tordemservico.Documento = "
      ":doc",
      {{"num", numero}, {"doc", documento}});
  // An unknown order yields a document without bands.
  if (os.empty()) return r.prepare();
  const auto& o = os[0];
  // v and o refer into os, so os has to stay alive until the last label is made.
  auto v = [&o](const char* n) { return q(o[n].asString()); };
  // The years are looked up by the plate alone. No matching vehicle prints "Ano: /".
  const auto veic = c.query("Select AnoFab,AnoMod From tveic Where Placa=:PL", {{"PL", o["Placa"].asString()}});
  const auto emp = c.query(
      "SELECT Empresa, Rua, Numero, Complemento, Bairro, Cidade, Estado, Telefone, Celular, Cabecalho1, Cabecalho2 "
      "FROM tempresa ORDER BY Controle LIMIT 1");
  // Without a company row the fields are empty text and the heading keeps its bare separators.
  auto e = [&emp](const char* n) { return emp.empty() ? std::string() : emp[0][n].asString(); };
  std::string cidade = e("Cidade") + " - " + e("Estado");
  // A company number that fails its check is left off the city line, so either, both or neither
  // may follow the state.
  if (lib::ValidaTelefone(e("Telefone"))) cidade += " " + lib::MascaraTelefone(e("Telefone"));
  if (lib::ValidaCelular(e("Celular"))) cidade += " " + lib::MascaraCelular(e("Celular"));

  // The two memos start at 51 and are 12 high, ending at 63 in a band of 64. A line added above
  // them means moving them and raising the height.
  auto& t = r.band(report::BandKind::Title, 64);
  t.addLabel({0, 0, 140, 6}, q(e("Empresa")), 12, true).font.setItalic(true);
  // A null date leaves just the caption.
  t.addLabel({140, 0, 50, 4}, "Doc: " + q(o["Data"].isNull() ? std::string() : rtl::DateToStr(o["Data"].asDate())));
  t.addLabel({140, 4, 50, 4}, "Imp: " + q(rtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", impressao)));
  t.addLabel({0, 6, 190, 4}, q(e("Rua") + " " + e("Numero") + " " + e("Complemento") + " - " + e("Bairro")));
  t.addLabel({0, 10, 110, 4}, q(cidade));
  t.addLabel({110, 10, 80, 5}, QString::fromUtf8("Ordem de Serviço"), 11, true, Qt::AlignCenter).font.setItalic(true);
  t.addLabel({0, 15, 190, 4}, q(e("Cabecalho1")));
  t.addLabel({0, 19, 190, 4}, q(e("Cabecalho2")));
  t.addLabel({0, 24, 30, 4}, "Doc: " + v("Documento"), 8, true);
  t.addLabel({30, 24, 40, 4}, QString::fromUtf8("Número: ") + v("Numero"), 8, true);
  t.addLabel({70, 24, 60, 4}, "Vendedor: " + v("Nome_1"), 8, true);
  t.addLabel({130, 24, 60, 4}, "Mecanico: " + v("Nome_2"), 8, true);
  t.addLabel({0, 29, 90, 4}, "Cliente: " + v("Nome"));
  // Unlike the company's numbers, the customer's are masked without a check first, so the caption
  // prints in any case.
  t.addLabel({90, 29, 40, 4}, "Tel: " + q(lib::MascaraTelefone(o["Telefone"].asString())));
  t.addLabel({130, 29, 25, 4}, v("Eqpto"));
  t.addLabel({155, 29, 35, 4}, v("Veiculo"));
  t.addLabel({0, 34, 90, 4}, QString::fromUtf8("Endereço: ") + v("Endereco"));
  t.addLabel({90, 34, 40, 4}, "Cel: " + q(lib::MascaraCelular(o["Celular"].asString())));
  t.addLabel({130, 34, 30, 4}, "Placa: " + v("Placa"));
  t.addLabel({160, 34, 30, 4},
             "Ano: " + (veic.empty() ? QString("/") : q(veic[0]["AnoFab"].asString() + "/" + veic[0]["AnoMod"].asString())));
  t.addLabel({0, 39, 90, 4}, "Bairro: " + v("Bairro"));
  t.addLabel({90, 39, 70, 4}, v("email"));
  t.addLabel({160, 39, 30, 4}, "Km: " + v("Km"));
  // The page is split into two columns of 94 with a gap of 2 between them; the memos below use the
  // same positions, 0 and 96.
  for (const auto& [x, titulo] : {std::pair{0.0, "Serviços Relatados:"}, std::pair{96.0, "Serviços Executados:"}}) {
    auto& l = t.addLabel({x, 45, 94, 5}, QString::fromUtf8(titulo), 9, true);
    l.font.setItalic(true);
    l.font.setUnderline(true);
  }
  t.addMemo({0, 51, 94, 12}, v("DefRelatado"));
  t.addMemo({96, 51, 94, 12}, v("DefEncontrado"));

  // The signature line and the authorisation text sit in the summary. The text is split by hand
  // over two labels 3.5 apart, so a change of wording may need a new break.
  auto& rodape = r.band(report::BandKind::Summary, 22);
  rodape.addLabel({0, 6, 190, 5},
                  "________________________________________________________ Ass. Cliente em Data   __/__/____  Hora  "
                  "___:___",
                  8, true);
  rodape.addLabel({0, 13, 190, 3.5},
                  QString::fromUtf8("AUTORIZO A EXECUÇÃO DO(S) SERVIÇO(S) CITADOS, CIENTE QUE PODERÁ SER NECESSÁRIO "
                                    "ORÇAMENTO COMPLEMENTAR EM VIRTUDE"),
                  6, false, Qt::AlignCenter);
  rodape.addLabel({0, 16.5, 190, 3.5},
                  QString::fromUtf8("DE TER SIDO FEITO INICIALMENTE EXAME SUPERFICIAL DO VEÍCULO EM MINHA PRESENÇA COM "
                                    "O QUAL ESTOU DE PLENO ACORDO."),
                  6, false, Qt::AlignCenter);
  return r.prepare();
}

}  // namespace vendas
