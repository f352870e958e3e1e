#pragma once
// TF_ConCliente ("Consultar Clientes"), the lookup dialog through which the sale, quote,
// point-of-sale, receivable, card, cheque, report and contract screens pick a customer.
// The caller puts its form name in the tag (the data module's ConsultaCliente) before
// opening it; "Confirma" writes the chosen customer into that caller and closes. Without a
// tag it only browses. Active customers only; search by name, codes, phones or plate.
#include <cstdint>
#include <string>

#include "screens/TelaConsulta.h"

struct OpcoesConCliente {
  std::string TipoSistema = "0";
  std::string* ConsultaCliente = nullptr;                // the caller's tag
  std::string* ClienteConsultaLimiteConsulta = nullptr;  // the data module's row limit
};

// The lookup template with the person-kind filter and the data module's row limit.
class TF_ConCliente : public ConsultaPadrao {
  Q_OBJECT
 public:
  TF_ConCliente(db::Connection& conn, OpcoesConCliente opcoes, QWidget* parent = nullptr);

  QComboBox* RGTipoPessoa;  // "T", "F", "J"

  void AtualizaConsulta() override;
  void Bt2Click();
  void ConsultaPlacas();
  void Timer1Timer();
  std::string Limite() const { return *limite_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  void escreveNoChamador(std::int64_t controle, const std::string& nome);
  bool tecla(class QKeyEvent* e);
  OpcoesConCliente op_;
  std::string tagProprio_, limiteProprio_ = "50000";
  std::string* tag_;
  std::string* limite_;
};
