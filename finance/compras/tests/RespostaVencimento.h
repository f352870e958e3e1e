#pragma once
// Answers the due-date dialogs a save or conversion opens, one answer per dialog, in
// order: confirmed or cancelled, and the value typed first (none: the proposed one).
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "sales/FDetalhaVencimento.h"

inline void respondeVencimentos(std::vector<std::pair<bool, const char*>> respostas) {
  auto resto = std::make_shared<std::vector<std::pair<bool, const char*>>>(std::move(respostas));
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, resto] {
    auto* d = qobject_cast<TF_DetalhaVencimento*>(QApplication::activeModalWidget());
    if (!d || !d->isVisible()) return;
    if (resto->empty()) return timer->deleteLater();
    const auto [confirma, valor] = resto->front();
    resto->erase(resto->begin());
    if (valor) d->EditValor->setText(valor);
    confirma ? d->BitBtn1Click() : d->BitBtn2Click();
    if (resto->empty()) timer->deleteLater();
  });
  timer->start(10);
}
