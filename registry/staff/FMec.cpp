/*
 * Extends the shared person screen with a lower area that has two faces: a list of goal figures or
 * a list of the mechanic's latest items. preencheInferior() reads the mode, shows one list and
 * hides the other, and fills the visible one from the mechanic's key, with the two date editors as
 * the period for the goals. The items come from two pairs of tables and are merged by a final sort
 * on the date.
 */
#include "registry/staff/FMec.h"

#include <QAction>
#include <QDateEdit>
#include <QDialog>
#include <QLayout>
#include <QMenu>
#include <QTreeWidget>

#include "access/Permissao.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/screens.h"
#include "platform/rtl/decimal.h"
#include "registry/staff/ListaDocumentos.h"
#include "registry/staff/Metas.h"

using equipe::Comparacao;

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
rtl::Date rdate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
// Gives an empty cell for a null or unparsable value, so it is not mistaken for zero. With casas
// above 0 that many decimals are shown; with 0, a whole number such as 2 leaves no remainder and
// gets no decimals, while 2.5 leaves one and gets three.
QString decimal(const db::Field& f, int casas) {
  if (f.isNull()) return {};
  const auto d = rtl::Decimal::parsePlain(f.asString());
  if (!d) return {};
  return str(casas > 0 ? d->display(casas) : d->edit(d->raw() % rtl::Decimal::kScale ? 3 : 0));
}
}  // namespace

TF_Mec::TF_Mec(db::Connection& conn, QWidget* parent)
    : equipe::CadastroPessoa(conn, equipe::CadastroMecanico(), parent) {
  ListViewMeta = new QTreeWidget(PaginaEdits);
  ListViewMeta->setObjectName("ListViewMeta");
  equipe::MontaLista(ListViewMeta, {{"Meta", 640}, {"Total", 100}, {"Saldo", 80}},
                     {Comparacao::Texto, Comparacao::Texto, Comparacao::Texto}, "TF_Mec.ListViewMeta");
  PaginaEdits->layout()->addWidget(ListViewMeta);
  ListViewMeta->hide();
  // The comparison kinds pair with the headers by position, so a column added to one list needs
  // its entry in the other, and in the rows built by itens().
  equipe::MontaLista(ListViewItems,
                     {{"Origem", 90}, {"Produto", 300}, {"Documento", 70}, {"Numero", 70}, {"Data", 70},
                      {"Unitario", 70}, {"Quant...", 0}, {"Total", 70}, {"Placa", 70}, {"Veiculo", 250}},
                     {Comparacao::Texto, Comparacao::Texto, Comparacao::Texto, Comparacao::Numero, Comparacao::Data,
                      Comparacao::Numero, Comparacao::Numero, Comparacao::Numero, Comparacao::Texto, Comparacao::Texto},
                     "TF_Mec.ListViewItems");
  Atualizarsequenciadetrabalho1 = Outros->addAction("Atualizar sequencia de trabalho");
  Atualizarsequenciadetrabalho1->setObjectName("Atualizarsequenciadetrabalho1");
  connect(Atualizarsequenciadetrabalho1, &QAction::triggered, this, [this] {
    // The permission comes first, so a refused user never causes the screen to be created.
    if (!VerificaPermissao(conn_, "Botao Visualizar", "TF_MecSequencia")) return;
    if (auto* d = qobject_cast<QDialog*>(ui::createScreen("TF_MecSequencia", this))) d->exec();
  });
}

void TF_Mec::preencheInferior() {
  ListViewMeta->clear();
  const bool metas = modoMetas();
  ListViewMeta->setVisible(metas);
  ListViewItems->setVisible(!metas);
  if (!metas) {
    itens();
    return;
  }
  const auto linhas = equipe::MetasMecanico(conn_, controleEditado(), rdate(DataInicial->date()),
                                            rdate(DataFinal->date()), [this](const std::string& f) {
                                              // Passed as a callback so that MetasMecanico() can
                                              // ask about a permission by name under this form,
                                              // using the silent variant of the check.
                                              return VerificaPermissaoSilenciosa(conn_, f, "TF_Mec");
                                            });
  for (const auto& l : linhas) equipe::AdicionaLinha(ListViewMeta, {str(l.meta), str(l.total), str(l.saldo)});
}

// Appends up to 50 rows from each source, so at most 100. The period editors play no part here;
// only the mechanic's key filters.
void TF_Mec::itens() {
  const db::Params p{{"pM", controleEditado()}};
  auto le = [&](const char* itens, const char* cabecalho, const char* origem) {
    // Skips a source whose item table lacks the Mecanico column or whose header table does not
    // exist, since the query below would fail on either.
    if (!schema::columnExists(conn_, itens, "Mecanico") || !schema::tableExists(conn_, cabecalho)) return;
    // The LEFT JOIN keeps an item whose header row is missing; its plate and vehicle cells are
    // then empty. Only the two literal table names are concatenated, and the key is a bound
    // parameter.
    for (const auto& l : conn_.query(std::string("SELECT i.Produto, i.Data, i.Custo, i.Quantidade, i.Total,"
                                                 " v.Documento, v.Numero, v.Placa, v.Veiculo FROM ") +
                                         itens + " i LEFT JOIN " + cabecalho +
                                         " v ON v.Documento = i.Documento AND v.Numero = i.Numero"
                                         " WHERE i.Mecanico = :pM ORDER BY i.Data DESC, i.Numero DESC LIMIT 50",
                                     p))
      equipe::AdicionaLinha(ListViewItems,
                            {origem, str(l["Produto"].asString()), str(l["Documento"].asString()),
                             str(l["Numero"].asString()),
                             l["Data"].isNull() ? QString() : str(rtl::DateToStr(l["Data"].asDate())),
                             decimal(l["Custo"], 2), decimal(l["Quantidade"], 0), decimal(l["Total"], 2),
                             str(l["Placa"].asString()), str(l["Veiculo"].asString())});
  };
  le("titemvenda", "tvenda", "VENDA");
  le("titembalc", "tbalc", "BALCAO");
  // Column 4 is Data. The two sources were appended one after the other, so each is ordered by
  // itself and only this sort mixes them.
  equipe::DefineDirecao(ListViewItems, 4, true);
  equipe::OrdenaPor(ListViewItems, 4);
}
