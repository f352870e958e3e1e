#pragma once
// TF_NaturezaOperacao, "Cadastro de Natureza de Operação": the natures of operation on the
// registry template, with the default-nature box, the CST or CSOSN wording of the
// company's regime and the history of the notes and sales issued under a nature.
#include <map>

#include "fiscalscreens/NaturezaOperacao.h"
#include "screens/CadastroPadrao.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;

class TF_NaturezaOperacao : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_NaturezaOperacao(db::Connection& conn, QWidget* parent = nullptr);

  QCheckBox *CheckBoxAtivo, *CheckBoxPadrao;
  QLineEdit *EditControle, *EditNaturezaOperacao, *EditCFOPde, *EditCFOPfe, *EditCST, *EditGrupoPermitido;
  QComboBox *CbFinalidadeFiscal, *CBTipo, *CbMovEstoque, *CbGeraCredito, *CbGeraGarantia, *CBGeraVale,
      *CbCalcCustoMedio;
  QLabel* LabelCST;
  QTreeWidget* ListViewItems;
  // Beside the CFOP and CST fields: the code tables on the web, at the addresses of the
  // settings "NaturezaOperacaoLinkCFOPDentroEstado", "...CFOPForaEstado", "...CST" and
  // "...CSOSN" (the CST button follows LabelCST).
  QToolButton *SBCFOPde, *SBCFOPfe, *SBCST;
  // Opens an address in the desktop's browser; tests replace it.
  std::function<bool(const std::string&)> abreLink;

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
  std::string tabela() const override { return "tnaturezaoperacao"; }
  std::string tipoBloqueio() const override { return "NaturezaOperacao"; }
  std::string formulario() const override { return "TF_NaturezaOperacao"; }
  void limpaEdicao() override;

 private:
  bool carrega(std::int64_t controle);
  void padraoMudou();
  void saiDoNome();
  void saiDoControle();
  configfiscal::Natureza doFormulario() const;
  std::string rotuloCST_ = "CSOSN";
  std::string nomeOriginal_;
  bool padraoGuardado_ = false;
  std::map<int, Qt::SortOrder> ordens_;  // the history columns' directions
};
