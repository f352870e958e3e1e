#pragma once
// TF_Complementar, "Lancamento de Nota Complementar": the register of complementary notes
// on the register frame. The edit page holds the header (nature of operation, type,
// recipient, fiscal document, salesperson, freight, the accessory values and the total),
// the item entry and the item list; the list page filters by type and period. Saving,
// altering and deleting go through finance/compl/Complementar.h; the "Filial" menu sends
// notes to branches and accepts the ones received.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "finance/compl/Complementar.h"
#include "platform/report/document.h"
#include "sales/credits/CadastroRegistro.h"

class QPlainTextEdit;
namespace fiscal {
class TRUDaNFe;
}

class TF_Complementar : public CadastroRegistro {
  Q_OBJECT
 public:
  explicit TF_Complementar(db::Connection& conn, QWidget* parent = nullptr);
  ~TF_Complementar() override;

  // Header.
  QComboBox *DBNaturezaOperacao, *CBTipo, *EditDocFiscal, *DbDestinatario, *EditDoc, *DbVendedor, *EditFrete,
      *DBTransportadora;
  QCheckBox *CheckBoxMovEstoque, *CheckBoxGeraCredito;
  QLineEdit *EditNumFiscal, *EditNumero, *EditVolume, *EditQtdFrete;
  QDateEdit* EditData;
  QLineEdit *EditValorST, *EditValorFrete, *EditValorSeguro, *EditValorDesconto, *EditOutrasDesp, *EditValorIPI;
  QLabel *LabelTotalNota, *LabelEstAtual, *LabelDataUltCompra, *LabelCST;
  QPlainTextEdit* MemoIC;
  // Item entry.
  QFrame* PanelItems;
  QLineEdit *EditCodigo, *EditQtd, *EditCusto, *EditDescP, *EditDescV, *EditCFOP, *EditCST, *EditICMS, *EditICMSST,
      *EditIPI;
  QPushButton* BotaoGravaItem;
  QPushButton* BotaoNFe;
  QPushButton *BotaoImpCupom, *BotaoImpMC, *BotaoEmail;
  // Shows the e-mail dialog (modal by default; tests replace it).
  std::function<void(QDialog&)> mostraEmail;  // "Emitir &NF-e", "Imprimir &Danfe" once the note's NF-e is stored
  QTableWidget* ListViewItems;
  // List page.
  QRadioButton *RGTipoT, *RGTipoE, *RGTipoS;
  // Menus.
  QMenu *Creditos, *Garantia, *Vale, *Filial, *NFEletronica;
  QAction *ExportarNFe, *FormatoXML1, *FormatoPDF1, *ImportarNFe1, *CancelarNFe1;
  // The save dialog of the NF-e exports (title, filter, suggested name); tests replace it.
  std::function<std::optional<std::string>(const std::string&, const std::string&, const std::string&)> escolheArquivo;
  // The open dialog of the NF-e import (title, filter); tests replace it.
  std::function<std::optional<std::string>(const std::string&, const std::string&)> abreArquivo;
  QAction *RealizarEnvioParaFilial, *RealizarAceite, *CopiarDescricao, *Imprimirrelatorio1;

  // The list on the note typed in the query screen: the field chooser's item `campo` (3
  // "Numero", 4 "Numero Fiscal"), the criterion and every period.
  void localiza(int campo, const QString& criterio);

  // How the salary-discount authorisation is shown (a modal preview; tests replace it).
  static std::function<void(report::Document)>& Previa();
  // Where "cupom.txt" is looked for (the program's folder; tests set it).
  std::filesystem::path pastaPrograma;
  // The clock of the note's time and of the branch sends; tests set it.
  std::function<rtl::DateTime()> agora;

 protected:
  creditos::DefinicaoLista definicao() const override;
  std::vector<ColunaGrade> colunasGrade() const override;
  std::string registro() const override { return "Nota Complementar"; }
  std::string tabela() const override { return "tcompl"; }
  std::string tipoBloqueio() const override { return "Complementar"; }
  std::string formulario() const override { return "TF_Complementar"; }
  void Consulta() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override {}
  void limpaEdicao() override;
  void trataBotoesProprios() override;
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void abreQrys();
  bool carrega(std::int64_t controle);
  std::optional<complementar::Natureza> natureza() const;
  void naturezaEscolhida();
  void tipoEscolhido();
  void trataDocNumFiscal();
  void saiDoDestinatario();
  bool fiscalDuplicado();
  void freteEscolhido();
  void saiDoDinheiro(QLineEdit* e);
  void saiDoDesconto();
  void calculaTotal();
  complementar::ItemCompl itemDaLinha(int linha) const;
  // Item entry.
  void entraNoCodigo();
  void tomaProduto(const std::string& codigo);
  void preencheCfopCst();
  void calculaItem();
  void gravaItem();
  void removeItem();
  void linhaEscolhida();
  db::Result lista();
  void imprimeRelatorio();
  void emiteNFe();
  void cancelaNFe();
  void importaNFe();
  void enviaEmail(const std::string& numero);
  ::fiscal::TRUDaNFe* componenteNFe();
  void imprimeFormulario(bool meiaFolha);
  void imprimeCupom();
  void enviaFilial();
  void aceite();
  void copiaDescricao();
  void imprimeAutorizacao(const std::string& numero);
  bool mesmoVendedor(std::int64_t controle, const char* acao);
  complementar::NotaCompl notaDaTela() const;

  std::string altDataUltCompra_, altDataUltVenda_;
  std::string numeroOriginal_;                // the note being altered
  std::string docFiscalOriginal_, numFiscalOriginal_;
  bool gerenciaNumeracao_ = false;
  std::unique_ptr<::fiscal::TRUDaNFe> nfe_;  // the NF-e component, made at the first use
  int incompleto = 0;
  int linha = -1;
};

// TF_ListCompl, "Consulta Nota Complementar": a note found by its number ("CPT") or its
// NF-e number ("NF-E") and the note screen opened on it.
class TF_ListCompl : public QDialog {
  Q_OBJECT
 public:
  explicit TF_ListCompl(db::Connection& conn, QWidget* parent = nullptr);
  QComboBox* EditDoc;
  QLineEdit* EditNumero;
  QPushButton *BitBtn1, *BitBtn2;
  // Shows the note screen (modal by default; tests replace it).
  std::function<void(TF_Complementar*)> mostra;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void completa();
  void visualiza();
  db::Connection& conn_;
};
