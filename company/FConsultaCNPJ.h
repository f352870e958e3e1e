#pragma once
// TF_ConsultaCNPJ, "Consulta de CNPJ", and TF_ConsultaCPF, "Consulta CPF (Receita
// Fazenda)": the federal revenue's registers queried with the captcha the user reads; the
// answer is written into the screen that opened the dialog (its parent window) when that
// screen has the registry fields.
#include <QDialog>
#include <memory>

#include "company/ConsultaReceita.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class TF_ConsultaCNPJ : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConsultaCNPJ(QWidget* parent = nullptr);
  QLineEdit* EditCNPJ;
  QLabel* Image1;
  QPushButton* LabAtualizarCaptcha;
  QLineEdit* EditCaptcha;
  QPushButton* ButBuscar;
  QCheckBox* CkNaoFecha;
  QLineEdit *EditTipo, *EditRazaoSocial, *EditAbertura, *EditFantasia, *EditEndereco, *EditNumero, *EditComplemento,
      *EditBairro, *EditCidade, *EditUF, *EditCEP, *EditSituacao, *EditCNAE1;
  QListWidget* ListCNAE2;
  empresa::TRUDaConsultaCNPJ RUDaConsultaCNPJ1;

  void NovoCaptcha();
  void Consultar();

 protected:
  void showEvent(QShowEvent* e) override;
};

class TF_ConsultaCPF : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ConsultaCPF(QWidget* parent = nullptr);
  QLineEdit *EditCNPJ, *EditDtNasc;
  QLabel* Image1;
  QPushButton* LabAtualizarCaptcha;
  QLineEdit* EditCaptcha;
  QPushButton* ButBuscar;
  QCheckBox* CkNaoFecha;
  QLineEdit *EditRazaoSocial, *EditSituacao, *EdtDigitoVerificador, *EdtCodCtrlControle, *EdtEmissao;
  empresa::TRUDaConsultaCPF RUDaConsultaCPF1;

  void NovoCaptcha();
  void Consultar();

 protected:
  void showEvent(QShowEvent* e) override;
};
