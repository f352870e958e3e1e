#pragma once
// The logs of the campaign messages sent, on the registry template: TF_MalaEmailEnviado
// ("Consulta de Mala Direta por E-mail enviado", tmalaemailenviado) and TF_MalaSMSEnviado
// ("Consulta de Mala Direta por SMS enviado", tmalasmsenviado). Both list, show, print,
// export and delete their rows, and correct the customer's address or mobile number in
// the customer registry from a row; rows are written only by the senders.
#include "finance/ponto/PeriodoPonto.h"
#include "screens/CadastroPadrao.h"

class QGroupBox;

class TF_MalaEnviado : public CadastroPadrao {
  Q_OBJECT
 public:
  enum class Canal { Email, SMS };
  TF_MalaEnviado(db::Connection& conn, Canal canal, QWidget* parent = nullptr);

  ponto::PeriodoPonto Periodo;
  QLineEdit *EditControle, *EditStatus, *EditMalaDireta, *EditAssunto, *EditNome, *EditEndereco, *EditEndereco2,
      *EditData, *EditHora, *EditObs;
  // "Alt. E-mail" / "Alt. E-mail 2", or "Alt. Celular" / "Alt. Celular 2".
  QPushButton *BotaoEndereco, *BotaoEndereco2;
  QGroupBox* RGStatus = nullptr;  // the SMS log's "Status" group, shown disabled

  // Corrects the first (`segundo` false) or second address of the selected row's customer.
  void CorrigeEndereco(bool segundo);

 protected:
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return sms() ? "tmalasmsenviado" : "tmalaemailenviado"; }
  std::string tipoBloqueio() const override { return sms() ? "MalaSMSEnviado" : "MalaEmailEnviado"; }
  std::string formulario() const override { return sms() ? "TF_MalaSMSEnviado" : "TF_MalaEmailEnviado"; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  bool sms() const { return canal_ == Canal::SMS; }
  bool carrega(std::int64_t controle);
  std::string sqlLista(db::Params& p) const;
  Canal canal_;
};
