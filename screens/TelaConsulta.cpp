#include "screens/TelaConsulta.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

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
