#pragma once
// TF_ConMecanico ("Consultar Mecanicos"): the lookup dialog of the active mechanics by
// name, code, trade name, document or phone. The caller puts its tag in
// ConsultaMecanico() before opening it; with "sequencia" (the work sequence screen)
// "Confirma" writes the chosen mechanic's code and name into that screen's editors and
// disables them. Without a tag it only browses. The tag is emptied when it closes.
#include <string>

#include "screens/TelaConsulta.h"

std::string& ConsultaMecanico();

// The lookup template with the person-kind filter.
class TF_ConMecanico : public ConsultaPadrao {
  Q_OBJECT
 public:
  explicit TF_ConMecanico(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_ConMecanico() override;

  QComboBox* RGTipoPessoa;  // "T", "F", "J"

  void AtualizaConsulta() override;
  void Bt2Click();
};
