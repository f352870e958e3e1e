#pragma once
// TF_Cli, the customer registry ("Cadastro de Clientes") on the person screen: the list
// with its field chooser, gender, person and campaign-list filters and row limit;
// the edit page with the customer's fields, the document and postal-code lookups, the
// optical prescription, the vehicles with their immediate operations and FIPE price,
// and the latest sales; the save and delete of the customer record, the prints, the
// export and the campaign hand-off.
#include <functional>
#include <map>
#include <string>

#include "screens/CadastroPadrao.h"
#include "platform/report/document.h"
#include "registry/customers/Cliente.h"
#include "registry/customers/MalaDireta.h"
#include "registry/customers/PesquisaCliente.h"
#include "registry/staff/TelaPessoa.h"

class QAction;
class QGroupBox;
class QKeyEvent;
class QPlainTextEdit;
class QTimer;

// What the screen takes from the data module.
struct OpcoesCliente {
  std::string TipoSistema = "0";            // "0" hides the vehicles
  std::string TipoVeiculo = "1";            // makes listed: "0" all, "9" ask, else that type
  std::string ConsultaCNPJMecanismo = "2";  // "1" lookup form, "2" direct query
  std::string* ClienteCadastroLimiteConsulta = nullptr;  // the data module's row limit
};

class TF_Cli : public equipe::TelaPessoa {
  Q_OBJECT
 public:
  TF_Cli(db::Connection& conn, OpcoesCliente opcoes, QWidget* parent = nullptr);

  // List page: the person screen's filters and these.
  QPushButton *BotaoMalaEmail = nullptr, *BotaoMalaEtiqueta = nullptr, *BotaoMalaSMS = nullptr, *BotaoMapa = nullptr;
  // Edit page: the person fields (CamposPessoa) and these.
  QLineEdit* EditIM;
  QComboBox *RGGenero, *CbISSReter;
  QPlainTextEdit* MemoObs;
  QGroupBox* GBOtica;
  QLineEdit *EditGeLd, *EditGeLe, *EditGePd, *EditGePe, *EditGcd, *EditGce, *EditEixod, *EditEixoe, *EditAdicao, *EditDnp;
  QGroupBox* GBVeiculo;
  QTableWidget* DBGridVeiculos;
  QLineEdit *EditPlaca, *EditKmDia;
  QComboBox *DBMarcaVeic, *DBModeloVeic, *DBAnoFab, *DBAnoMod;
  QPlainTextEdit* MemoObsVeic;
  QPushButton *BotaoAdicVeic, *BotaoConfVeiculo, *BotaoCancVeic;
  QLabel* LabelQtdVeiculos;
  QAction *Alterarveiculo1, *Excluirveiculo1, *Ativarveiculo1, *Desativarveiculo1, *Corrigirplacacadastradaerrada1,
      *Alterarplacaparapadromercosul1, *Transferirpropriedadeveiculo1, *Consultarvalordatabelafipe1;
  QTableWidget *ListViewItems, *ListViewAgendAuto;
  QLabel *LabelEmail, *LabelCelular;
  QTimer* Timer1;  // blinks the hints of the e-mail and mobile labels while they are empty
  void Timer1Timer();
  QAction *Alteraotemporariadolimitederegistros1, *ConsultarEmailenviado1, *ConsultarSMSenviado1;

  // The working list of the vehicles and its pending changes.
  clientes::ListaVeiculos Veiculos;
  bool AvisoMensagemCadastroVeiculoValorFipe = true;
  bool AssumeModeloVeiculoAspasDuplaObs = true;
  // The preview of the prints (tests read the document instead).
  std::function<void(report::Document)> previa;
  // The base address of the FIPE price service (the setting, or the public address).
  std::string enderecoFipe;

  void BotaoAdicVeicClick();
  void BotaoConfVeiculoClick();
  void BotaoCancVeicClick();
  void DBGridVeiculosDblClick();
  void ExcluirVeiculo();
  void AtivaVeiculo(bool ativar);
  void TrocaPlaca(bool mercosul);
  void TransfereVeiculo();
  void ConsultaValorFipe();
  void EditCpfCnpjExit();
  // The button beside the document: the person or company lookup of the federal registries.
  void consultaDocumento();
  void FiltraErroBoasVindas(bool ordemCadastro);
  void BotaoMala(clientes::TipoMala tipo);
  void ConsultaPlacas();
  std::string LimiteConsulta() const { return *limite_; }
  // Opens, when shown, on the record view of the customer `controle` alone: nothing on it
  // is saved, and leaving the view (Voltar, Esc) closes the screen instead of listing.
  void MostraFicha(std::int64_t controle) { ficha_ = controle; }

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tcli"; }
  std::string tipoBloqueio() const override { return "Cli"; }
  std::string formulario() const override { return "TF_Cli"; }
  int minimoBusca() const override { return 3; }
  void trataBotoesProprios() override;

 private:
  void montaLista();
  void montaEdicao();
  void montaVeiculos(QWidget* pai);
  void montaMenus();
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  clientes::Cliente doFormulario() const;
  void paraFormulario(const clientes::Cliente& k);
  void preencheVeiculos();
  void preencheHistorico(std::int64_t controle);
  void bloqueiaFonesCotacao();
  void ordenaLista(QTableWidget* lista, int coluna);
  void listaMarcas();
  bool entradaAberta() const;
  bool operacaoVeiculo();
  void modoAlterado() override;
  void recusa(const clientes::Recusa& r);
  bool teclaCliente(QKeyEvent* e);
  // The list's filter from the controls.
  clientes::FiltroCliente filtro() const;
  OpcoesCliente op_;
  std::string limiteProprio_ = "50000";
  std::string* limite_;
  bool filtroBoasVindas_ = false;
  bool ordemCadastro_ = false;
  std::int64_t ficha_ = 0;  // MostraFicha's customer
  std::map<std::pair<const QTableWidget*, int>, bool> descendente_;
};
