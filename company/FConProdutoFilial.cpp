/*
 * Shows one product's data in each branch, adding rows as the answers come in. The first showEvent
 * starts the lookup, whose callback queues each row to the user-interface thread, where adiciona
 * turns it into a list line. ControleProduto must therefore be set before the screen is shown. The
 * progress bar moves both with Timer1 and with each row, and the destructor cancels the lookup.
 */
#include "company/FConProdutoFilial.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "screens/CadastroPadrao.h"
#include "screens/TelaComum.h"
#include "jobs/ConsultaProdutoFilial.h"
#include "platform/db/db.h"
#include "platform/rtl/format.h"
#include "platform/rtl/plain_number.h"
#include "platform/ui/messages.h"

namespace {

// Text that does not parse as a number is shown as a zero amount.
QString dinheiro(const std::string& v) {
  return QString::fromStdString(rtl::FormatFloat("#,###,###,##0.00", rtl::parsePlainDouble(v).value_or(0.0)));
}

}  // namespace

TF_ConProdutoFilialBase::TF_ConProdutoFilialBase(db::Connection& conn, bool completo, const char* titulo,
                                                 QWidget* parent)
    : QDialog(parent), conn_(conn), completo_(completo) {
  setObjectName(completo ? "F_ConProdutoFilialComp" : "F_ConProdutoFilial");
  setWindowTitle(titulo);
  ListView1 = new QTreeWidget(this);
  ListView1->setObjectName("ListView1");
  ListView1->setRootIsDecorated(false);
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  // The order of these headers must match the order in which adiciona appends its cells.
  QStringList cab{"Filial", "Controle", "Produto", "Qtd", "Í"};
  if (completo) cab << "Custo" << "Lucro" << "Venda";
  else cab << "Valor";
  ListView1->setHeaderLabels(cab);
  // The designed widths, never narrower than the headers.
  acesso::LargurasColunas(ListView1, {227, 57, 380, 40, 25, 70, 70, 70});
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->hide();
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(1000);
  // One step per second, up to the maximum. A bar filled by answers is hidden on the next tick.
  // Reaching the end only hides the bar: it does not cancel the lookup, and later rows are still
  // added.
  connect(Timer1, &QTimer::timeout, this, [this] {
    if (ProgressBar1->value() < ProgressBar1->maximum()) ProgressBar1->setValue(ProgressBar1->value() + 1);
    if (ProgressBar1->value() >= ProgressBar1->maximum()) {
      Timer1->stop();
      ProgressBar1->hide();
    }
  });
  auto* l = new QVBoxLayout(this);
  l->addWidget(ListView1, 1);
  l->addWidget(ProgressBar1);
  resize(900, 300);
}

// consulta_ is null when the screen was never shown or the lookup failed to start.
TF_ConProdutoFilialBase::~TF_ConProdutoFilialBase() {
  if (consulta_) consulta_->Cancela();
}

void TF_ConProdutoFilialBase::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    close();
    return;
  }
  QDialog::keyPressEvent(e);
}

void TF_ConProdutoFilialBase::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (iniciado_) return;
  // Set before the work that can fail, so showing the same screen again starts no second lookup,
  // even after an error.
  iniciado_ = true;
  jobs::ContextoConsultaFilial ctx;
  ctx.local = conn_.params();
  int quantas = 0;
  try {
    ctx.cnpjEmpresa = CnpjEmpresa(conn_);
    consulta_ = jobs::ConsultaProdutoFilial::Inicia(
        conn_, ctx, ControleProduto,
        [this](const jobs::LinhaConsultaFilial& linha) {
          // Handed to the user-interface thread; dropped when the screen is gone.
          QMetaObject::invokeMethod(this, [this, linha] { adiciona(linha); }, Qt::QueuedConnection);
        },
        &quantas);
  } catch (const std::exception& x) {
    ui::showError("consultar as filiais", x.what());
    return;
  }
  if (quantas == 0) return;
  // Twenty steps per branch: with 3 branches the bar runs to 60, which is 60 seconds of ticks if
  // none answers, while each row moves it 20 at once.
  ProgressBar1->setRange(0, 20 * quantas);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  Timer1->start();
}

void TF_ConProdutoFilialBase::adiciona(const jobs::LinhaConsultaFilial& l) {
  QStringList c{QString::fromStdString(l.filial)};
  // Dashes fill the columns left after branch, status and message: 1 + 2 + 3 = 6 in the simple
  // screen, 1 + 2 + 5 = 8 in the complete one.
  const int tracos = completo_ ? 5 : 3;
  if (l.tipo == jobs::LinhaConsultaFilial::Dados) {
    c << QString::fromStdString(l.controle) << QString::fromStdString(l.produto) << QString::fromStdString(l.qtd)
      << QString::fromStdString(l.impar);
    if (completo_) c << dinheiro(l.custo) << dinheiro(l.lucro);
    c << dinheiro(l.venda);
  } else {
    c << (l.tipo == jobs::LinhaConsultaFilial::Erro ? "Erro" : "Atenção")
      << (l.tipo == jobs::LinhaConsultaFilial::Erro
              ? QString::fromStdString(l.erro)
              : QString("Item não localizado nessa filial, acesse o estoque clique alterar e salvar"));
    for (int i = 0; i < tracos; ++i) c << "-";
  }
  auto* item = new QTreeWidgetItem(ListView1, c);
  for (int i = 0; i < c.size(); ++i) item->setBackground(i, palette().toolTipBase());
  // QProgressBar ignores a value above its maximum, so the sum is capped: at 50 of 60, adding 20
  // would otherwise leave the bar at 50.
  ProgressBar1->setValue(std::min(ProgressBar1->maximum(), ProgressBar1->value() + 20));
}
