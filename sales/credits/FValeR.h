#pragma once
// TF_ValeR, "Lancamento de Vale": the amounts employees owe the shop, deducted from their
// pay, on the register frame. Saving posts the voucher as a debit of its cash account;
// the "Outros" menu prints the salary-discount authorization and splits a voucher into
// instalments or between employees.
#include <functional>

#include "platform/report/document.h"
#include "sales/credits/CadastroRegistro.h"

class QPlainTextEdit;

class TF_ValeR : public CadastroRegistro {
  Q_OBJECT
 public:
  explicit TF_ValeR(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox *DbFuncionario, *EditDoc, *EditDocOrigem, *DbContaDebito;
  QLineEdit *EditNumero, *EditNumOrigem, *EditDescricao, *EditNumParcela, *EditQtdParcela, *EditTotal;
  QDateEdit *EditData, *EditDataVencimento;
  QPlainTextEdit* MemoIC;
  QAction *CadastrodeFuncionario1, *ImprimirAutorizacao1, *ParcelarVale1, *DividirValeentreFuncionarios1;
  // The clock of the cash entry's time.
  std::function<rtl::Time()> hora = [] { return rtl::DateTime::now().time; };
  // Shows a printed form (the modal preview; tests keep the document).
  static std::function<void(report::Document)>& Previa();

 protected:
  creditos::DefinicaoLista definicao() const override;
  std::vector<ColunaGrade> colunasGrade() const override;
  std::string registro() const override { return "Vale"; }
  std::optional<creditos::Cor> corLinha(const db::Row& linha) const override;
  bool quitaAntesDaEmissao() const override { return true; }
  creditos::Depois aposQuitar() override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override {}
  std::string tabela() const override { return "tvale"; }
  std::string tipoBloqueio() const override { return "ValeR"; }
  std::string formulario() const override { return "TF_ValeR"; }
  void limpaEdicao() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void abreQrys();
  bool carrega(std::int64_t controle);
  bool existe(std::int64_t controle);
  void saiDoDocOrigem();
  void divide(bool entreFuncionarios);
  void imprimeAutorizacao();
  bool lancaCaixa_ = false, comHistorico_ = false, pintaAvulsa_ = false, soGeraVale_ = false;
};
