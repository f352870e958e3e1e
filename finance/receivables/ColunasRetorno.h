#pragma once
// The list view of the bank's titles shared by the return-file and the online query
// screens: their columns and the painting of their rows.
#include "finance/receivables/RetornoBoleto.h"

class QTreeWidget;
class QWidget;

namespace receber {

QTreeWidget* ListaDeRetorno(QWidget* parent, bool online);
void PreencheListaDeRetorno(QTreeWidget* l, const Retorno& r, bool online);

}  // namespace receber
