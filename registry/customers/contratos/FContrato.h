#pragma once
// TF_Contrato, "Lancamento de Contratos": the customers' recurring contracts on the
// registry template, the starting point of their monthly billing ("Gerar Cobranca"), the
// re-send of a pending bill, the monthly rate adjustment, the list print, the customer's
// history tabs and the SMS campaign hand-off.
#include <functional>
#include <string>

#include <memory>

#include "platform/db/db.h"
#include "platform/net/ftp.h"
#include "platform/report/document.h"
#include "registry/customers/contratos/Contrato.h"
#include "screens/CadastroPadrao.h"

class QPlainTextEdit;
class QTabWidget;

namespace contratos {
// What the screen takes from the installation, read each time it is opened.
struct ContextoContrato {
  db::ConnectParams central;   // the maker's central administration database
  std::string hostInternet;    // the host probed on port 80 before billing
  net::FtpAccount ftp;         // the maker's FTP account (the customers' backups)
};
}  // namespace contratos

class TF_Contrato : public CadastroPadrao {
  Q_OBJECT
 public:
  TF_Contrato(db::Connection& conn, contratos::ContextoContrato ctx, QWidget* parent = nullptr);
  ~TF_Contrato() override;

  QCheckBox* CheckBoxAtivo;
  QComboBox *CbCliente, *DbVendedor, *CBFrequencia, *CBDuracao, *DbTipoPagamento;
  QLineEdit *EditDoc, *EditNumero, *EditCodigoRegistro, *EditMesAno, *EditValor;
  QDateEdit *EditData, *EditDataUltRec, *EditDataProxRec;
  QPlainTextEdit* MemoObs;
  QComboBox *ComboBoxPeriodo, *RGData, *RGStatus;
  QLineEdit* EditDia;
  QPushButton *BotaoCobranca, *BotaoMalaSMS;
  QAction *EnviarCobranca1, *Aplicarreajustefrequenciamensal1, *CadastrodeCliente1;
  QTabWidget* PageHistorico;
  QTableWidget *DBGridVenda, *DBGridContaR, *DBGridBackup;
  QAction* BaixarBackup;

  void BotaoCobrancaClick();
  void BotaoMalaSMSClick();
  void EnviarCobranca1Click();
  void Aplicarreajustefrequenciamensal1Click();
  // The billing run's environment is built here; tests replace the slip operations and
  // the probes.
  std::function<bool(const std::string& host, int porta)> alcanca;
  // How the customer lookup (F1) and a sale's print preview are shown; tests replace them.
  std::function<void(QDialog&)> mostraConsulta = [](QDialog& d) { d.exec(); };
  std::function<void(report::Document)> previa;

  // F1: in the customer field, the lookup that writes its choice back here; elsewhere,
  // while browsing or viewing, the lookup over the contract's customer key.
  void ConsultaCliente();
  // Double click on a row of the sales tab: that sale's print preview.
  void DBGridVendaDblClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tcontrato"; }
  std::string tipoBloqueio() const override { return "Contrato"; }
  std::string formulario() const override { return "TF_Contrato"; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  bool carrega(std::int64_t controle);
  void abreListas();
  void buscaCliente(const QString& texto);
  void clienteSaiu();
  void numeroSaiu();
  void duracaoMudou();
  void carregaHistorico(int aba);
  void carregaBackups();
  void baixaBackup();
  std::unique_ptr<net::FtpClient> ftp_;
  contratos::Filtro filtro() const;
  contratos::ContextoContrato ctx_;
  bool pintaAvulsa_ = false;  // PintaContaReceberAvulsa: loose receivables ("CRA") painted
  std::int64_t cliente_ = 0;  // the customer picked in CbCliente
  db::Result lista_;          // the rows listed now
};
