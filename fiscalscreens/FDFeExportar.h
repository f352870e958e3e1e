#pragma once
// TF_DFeExportar, "Escolha como e quais documentos fiscais deseja exportar": a period's
// fiscal documents saved into a folder the user picks, or packed and e-mailed, or packed
// and sent to the cloud. The mail and the cloud transfer run off the user-interface
// thread while the wait box shows their steps.
#include <QDialog>
#include <functional>

#include "company/EmailEmpresa.h"
#include "fiscalscreens/DFeExportar.h"
#include "platform/net/ftp.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
namespace db {
class Connection;
}

namespace configfiscal {
// What the export takes from the installation: the default mail account, the cloud's FTP
// account (explicit TLS) and the installation's cloud code.
struct ContextoDFe {
  empresa::ContaPadrao contaPadrao;
  net::FtpAccount nuvem;
  std::string codigoNuvem;
  std::string equipamentoCFe;  // "SAT", "MFE" or other
};
}  // namespace configfiscal

class TF_DFeExportar : public QDialog {
  Q_OBJECT
 public:
  TF_DFeExportar(db::Connection& conn, std::function<configfiscal::ContextoDFe()> contexto, QWidget* parent = nullptr);

  QRadioButton *RGTipoBackup0, *RGTipoBackup1, *RGTipoBackup2;
  QDateEdit *EditDataInicial, *EditDataFinal;
  QCheckBox *CheckBoxVendaNFe, *CheckBoxVendaNFCe, *CheckBoxVendaNFSe, *CheckBoxVendaCFe, *CheckBoxComplementarNFe,
      *CheckBoxCompraNFe;
  QLineEdit *EditEmail1, *EditEmail2;
  QProgressBar* ProgressBar1;
  QPushButton *BotaoSalvar, *BotaoSair;

  // The folder the "Salvar" export goes into (the save dialog by default); empty: cancelled.
  std::function<QString(const QString& proposto)> escolhePasta;
  // The install folder the archives are made under.
  std::filesystem::path instalacao;
  // The NF-e and NFC-e prints; the DANFE's by default.
  configfiscal::ImprimePDF imprime;
  net::TransferOptions opcoesRede;
  // The clock of the initial period.
  std::function<rtl::Date()> hoje = [] { return rtl::Date::today(); };

  void RGTipoBackupClick();
  void BotaoSalvarClick();

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  int escolha() const;
  configfiscal::TiposDFe tipos() const;
  bool exportaECompacta(const configfiscal::NomesDFe& n);
  void relataExportacao(const configfiscal::ResultadoExportacao& r);
  void enviaEmail(const configfiscal::NomesDFe& n);
  void enviaNuvem(const configfiscal::NomesDFe& n);
  std::string cnpj();
  db::Connection& conn_;
  std::function<configfiscal::ContextoDFe()> contexto_;
  configfiscal::ContextoDFe ctx_;
  bool carregado_ = false;
};
