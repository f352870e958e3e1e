/*
 * Extends the shared person screen with a lower area that shows either the salesperson's goal
 * figures or the latest documents, and lets the goals be sent by e-mail. preencheInferior() picks
 * the list from the current mode and fills it from the edited key. The documents come from three
 * sources with different columns, fitted into one set and sorted by date. For the e-mail, the goal
 * rows are read back from the screen, turned into text with the company name loaded at
 * construction, and placed in the editors of a separate dialog.
 */
#include "registry/staff/FVend.h"

#include <QAction>
#include <QDateEdit>
#include <QLineEdit>
#include <QLayout>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "access/Permissao.h"
#include "lib/text_helpers.h"
#include "lib/validators.h"
#include "platform/db/db.h"
#include "platform/db/schema.h"
#include "platform/rtl/format.h"
#include "platform/ui/messages.h"
#include "platform/ui/screens.h"
#include "platform/rtl/decimal.h"
#include "registry/staff/ListaDocumentos.h"
#include "registry/staff/Metas.h"

using equipe::Comparacao;

namespace {
QString str(const std::string& s) { return QString::fromStdString(s); }
rtl::Date rdate(const QDate& d) { return {d.year(), d.month(), d.day()}; }
// A null or unparsable amount gives an empty cell instead of 0.00, so a missing margin does not
// look like a margin of zero.
QString dinheiro(const db::Field& f) {
  if (f.isNull()) return {};
  const auto d = rtl::Decimal::parsePlain(f.asString());
  return d ? str(d->display(2)) : QString();
}
QString textoData(const db::Field& f) { return f.isNull() ? QString() : str(rtl::DateToStr(f.asDate())); }
}  // namespace

TF_Vend::TF_Vend(db::Connection& conn, QWidget* parent)
    : equipe::CadastroPessoa(conn, equipe::CadastroVendedor(), parent) {
  ListViewMeta = new QTreeWidget(PaginaEdits);
  ListViewMeta->setObjectName("ListViewMeta");
  equipe::MontaLista(ListViewMeta, {{"Meta", 640}, {"Total", 100}, {"Saldo", 80}},
                     {Comparacao::Texto, Comparacao::Texto, Comparacao::Texto}, "TF_Vend.ListViewMeta");
  // With this policy Qt builds the right-click menu from the widget's own actions, so the action
  // must be added to the list to appear.
  ListViewMeta->setContextMenuPolicy(Qt::ActionsContextMenu);
  Enviarporemail1 = new QAction("Enviar por e-mail", ListViewMeta);
  Enviarporemail1->setObjectName("Enviarporemail1");
  ListViewMeta->addAction(Enviarporemail1);
  connect(Enviarporemail1, &QAction::triggered, this, [this] { Enviarporemail1Click(); });
  PaginaEdits->layout()->addWidget(ListViewMeta);
  ListViewMeta->hide();
  // Twelve headers and twelve comparison kinds, paired by position. Both row layouts in
  // documentos() and the date column 5 sorted there depend on this order.
  equipe::MontaLista(ListViewItems,
                     {{"Origem", 90}, {"Cliente - Destinatario", 185}, {"Placa", 70}, {"Veiculo - Natureza Operação", 155},
                      {"Km", 0}, {"Data", 70}, {"Doc.", 40}, {"Numero", 70}, {"Custo Real", 70}, {"Total", 70},
                      {"Vlr. Margem", 70}, {"Margem %", 0}},
                     {Comparacao::Texto, Comparacao::Texto, Comparacao::Texto, Comparacao::Texto, Comparacao::Numero,
                      Comparacao::Data, Comparacao::Texto, Comparacao::Numero, Comparacao::Numero, Comparacao::Numero,
                      Comparacao::Numero, Comparacao::Numero},
                     "TF_Vend.ListViewItems");
  // The name is only used for the e-mail, so a missing column or a failing query leaves empresa as
  // it was and the screen still opens. With several companies the one with the lowest Controle is
  // taken.
  try {
    if (schema::columnExists(conn_, "tempresa", "Empresa")) {
      const auto r = conn_.query("SELECT Empresa FROM tempresa ORDER BY Controle LIMIT 1");
      if (!r.empty()) empresa = r[0]["Empresa"].asString();
    }
  } catch (const std::exception&) {
  }
}

void TF_Vend::preencheInferior() {
  ListViewMeta->clear();
  const bool metas = modoMetas();
  ListViewMeta->setVisible(metas);
  ListViewItems->setVisible(!metas);
  if (!metas) {
    documentos();
    return;
  }
  // Only the goals use the two date editors. The callback lets MetasVendedor() ask, through the
  // silent check, about a permission by name under this form.
  const auto linhas = equipe::MetasVendedor(conn_, controleEditado(), rdate(DataInicial->date()),
                                            rdate(DataFinal->date()), [this](const std::string& f) {
                                              return VerificaPermissaoSilenciosa(conn_, f, "TF_Vend");
                                            });
  for (const auto& l : linhas) equipe::AdicionaLinha(ListViewMeta, {str(l.meta), str(l.total), str(l.saldo)});
}

// Each source gives at most 50 rows, so the list holds up to 150 from one call. The period editors
// do not limit it.
void TF_Vend::documentos() {
  const db::Params p{{"pV", controleEditado()}};
  // Tables this installation does not have yet hold no documents.
  auto vendas = [&](const char* tabela, const char* origem) {
    if (!schema::columnExists(conn_, tabela, "Vendedor") || !schema::columnExists(conn_, "tcli", "Nome")) return;
    // The inner join on tcli means a sale appears only when its customer exists. The table name is
    // one of two literals below; the key is bound as a parameter.
    for (const auto& l : conn_.query(std::string("SELECT v.*, c.Nome FROM ") + tabela +
                                         " v JOIN tcli c ON c.Controle = v.Cliente WHERE v.Vendedor = :pV"
                                         " ORDER BY v.Data DESC, v.Numero DESC LIMIT 50",
                                     p))
      equipe::AdicionaLinha(ListViewItems,
                            {origem, str(l["Nome"].asString()), str(l["Placa"].asString()), str(l["Veiculo"].asString()),
                             str(l["Km"].asString()), textoData(l["Data"]), str(l["Documento"].asString()),
                             str(l["Numero"].asString()), dinheiro(l["CustoReal"]), dinheiro(l["Total"]),
                             dinheiro(l["VlrMargem"]), dinheiro(l["Margem"])});
  };
  vendas("tvenda", "VENDA");
  vendas("tbalc", "BALCAO");
  // All three tables are checked because the query joins them, and one missing column would make
  // it fail.
  if (schema::columnExists(conn_, "tcompl", "Vendedor") && schema::columnExists(conn_, "tforn", "Nome") &&
      schema::columnExists(conn_, "tnaturezaoperacao", "NaturezaOperacao"))
    for (const auto& l : conn_.query("SELECT n.Tipo, n.Data, n.Documento, n.Numero, n.Total, f.Nome,"
                                     " o.NaturezaOperacao FROM tcompl n JOIN tforn f ON f.Controle = n.Destinatario"
                                     " JOIN tnaturezaoperacao o ON o.Controle = n.NaturezaOperacao"
                                     " WHERE n.Vendedor = :pV ORDER BY n.Data DESC, n.Numero DESC LIMIT 50",
                                     p))
      equipe::AdicionaLinha(ListViewItems, {"CPT. " + str(l["Tipo"].asString()), str(l["Nome"].asString()), "",
                                            str(l["NaturezaOperacao"].asString()), "", textoData(l["Data"]),
                                            str(l["Documento"].asString()), str(l["Numero"].asString()), "",
                                            dinheiro(l["Total"])});
  // Column 5 is Data. Each source arrived ordered on its own, and this sort is what mixes the
  // three.
  equipe::DefineDirecao(ListViewItems, 5, true);
  equipe::OrdenaPor(ListViewItems, 5);
}

// Takes the figures from the cells, not from a new query, so the message matches what is
// displayed. Outside the goal mode preencheInferior() has emptied this list, and the message gets
// no goal rows.
std::vector<std::string> TF_Vend::MensagemEmail() const {
  std::vector<equipe::LinhaMeta> linhas;
  for (int i = 0; i < ListViewMeta->topLevelItemCount(); ++i) {
    const auto* it = ListViewMeta->topLevelItem(i);
    linhas.push_back({it->text(0).toStdString(), it->text(1).toStdString(), it->text(2).toStdString()});
  }
  return equipe::MensagemMetas(empresa, rdate(DataInicial->date()), rdate(DataFinal->date()),
                               EditNome->text().toStdString(), linhas);
}

void TF_Vend::Enviarporemail1Click() {
  QWidget* w = ui::createScreen("TF_EnvioOrcam", this);
  auto* d = qobject_cast<QDialog*>(w);
  // Covers both a screen that could not be created and a widget that is not a dialog; deleting a
  // null pointer does nothing, and a widget of the wrong kind is destroyed.
  if (!d) {
    delete w;
    ui::showMessage("Envio de e-mail não disponível nesta versão.", ui::Icon::Information);
    return;
  }
  // No document: the dialog sends the report typed here.
  auto poe = [w](const char* nome, const QString& texto) {
    if (auto* e = w->findChild<QLineEdit*>(nome)) e->setText(texto);
  };
  poe("NomeReme", str(lib::PrimeiraLetraMaiuscula(empresa)));
  // An address that fails the check is not copied, and that editor keeps what the dialog put
  // there.
  if (lib::ValidaEmail(EditEmail->text().toStdString())) poe("EditEmail1", EditEmail->text());
  if (lib::ValidaEmail(EditEmail2->text().toStdString())) poe("EditEmail2", EditEmail2->text());
  poe("EditAssunto", "Relatorio de acompanhamento");
  if (auto* m = w->findChild<QPlainTextEdit*>("MemoMensagem")) {
    QStringList linhas;
    for (const auto& l : MensagemEmail()) linhas << str(l);
    m->setPlainText(linhas.join('\n'));
  }
  // Comes last, so the dialog is already filled in when it is handed over.
  mostraEnvioEmail(*d);
}
