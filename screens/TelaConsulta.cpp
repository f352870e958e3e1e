#include "screens/TelaConsulta.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <algorithm>

#include "access/Permissao.h"
#include "screens/TelaComum.h"
#include "platform/ui/screens.h"

ConsultaPadrao::ConsultaPadrao(db::Connection& conn, const Modelo& m, QWidget* parent)
    : QDialog(parent), conn_(conn), cadastro_(m.cadastro) {
  setObjectName(m.objeto);
  setWindowTitle(m.titulo);
  setAttribute(Qt::WA_DeleteOnClose);
  resize(m.largura, m.altura);
  ComboBoxCampos = new QComboBox(this);
  ComboBoxCampos->setObjectName("ComboBoxCampos");
  ComboBoxCampos->addItems(m.campos);
  EditCriterioRapido = acesso::EditMaiusculo(this, "EditCriterioRapido", m.tamanhoCriterio);
  LabelRegistros = new QLabel("Registros encontrados.", this);
  LabelRegistros->setObjectName("LabelRegistros");
  DBGrid1 = new QTableWidget(this);
  DBGrid1->setObjectName("DBGrid1");
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->verticalHeader()->hide();
  Bt2 = new QPushButton("Confirma", this);
  Bt2->setObjectName("Bt2");
  BitBtn1 = new QPushButton("&Sair", this);
  BitBtn1->setObjectName("BitBtn1");
  for (auto* b : {Bt2, BitBtn1}) b->setAutoDefault(false);
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(m.intervalo);
}

void ConsultaPadrao::ajustaColunas(int descricao) { acesso::AjustaColunas(DBGrid1, descricao); }

std::int64_t ConsultaPadrao::atual() const {
  const int r = DBGrid1->currentRow();
  return r >= 0 && DBGrid1->item(r, 0) ? DBGrid1->item(r, 0)->text().toLongLong() : 0;
}

bool ConsultaPadrao::teclaPadrao(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      BitBtn1->click();
      return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
      if (focusWidget() != EditCriterioRapido || DBGrid1->rowCount() == 0) return false;
      DBGrid1->selectRow(
          std::clamp(DBGrid1->currentRow() + (e->key() == Qt::Key_Down ? 1 : -1), 0, DBGrid1->rowCount() - 1));
      DBGrid1->setFocus();
      return true;
    case Qt::Key_F3:
      if (VerificaPermissao(conn_, "Botao Visualizar", cadastro_)) {
        if (auto* w = qobject_cast<QDialog*>(ui::createScreen(cadastro_, this))) w->exec();
        AtualizaConsulta();
      }
      return true;
    default:
      return false;
  }
}

namespace acesso {

void LigaTrocaDeCampo(QComboBox* campos, QComboBox* pessoa, QLineEdit* filtro, int semBusca,
                      std::function<void()> consulta) {
  const auto troca = [campos, filtro, semBusca, consulta = std::move(consulta)] {
    {
      const QSignalBlocker b(filtro);
      filtro->clear();
    }
    filtro->setFocus();
    if (campos->currentIndex() != semBusca) consulta();
  };
  QObject::connect(campos, &QComboBox::currentIndexChanged, filtro, troca);
  QObject::connect(pessoa, &QComboBox::currentIndexChanged, filtro, troca);
}

void PiscaContagem(QLabel* contagem, QPushButton* confirma, const QTableWidget* grade, bool aguardando) {
  contagem->setVisible(!contagem->isVisible());
  if (aguardando) confirma->setVisible(grade->rowCount() > 0);
}

}  // namespace acesso
