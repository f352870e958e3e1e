#pragma once
// The list view of the bank's titles shared by the return-file and the online query
// screens: their columns and the painting of their rows.
#include "finance/receivables/RetornoBoleto.h"

class QTreeWidget;
class QWidget;

namespace receber {

QTreeWidget* ListaDeRetorno(QWidget* parent, bool online);
void PreencheListaDeRetorno(QTreeWidget* l, const Retorno& r, bool online);
// "Quitar Tudo" of both screens: settles under the wait screen on a connection of its own
// to `c`'s database, repaints the list and shows the warnings, the refusal and the
// closing box ("Nenhuma quitação foi realizada." when nothing counted).
// True when something was counted (the receivables list is to be refreshed).
bool QuitaTudoListado(db::Connection& c, Retorno& r, QTreeWidget* l, const OpcoesCaixa& caixa, const rtl::Time& hora,
                      bool online);

}  // namespace receber
