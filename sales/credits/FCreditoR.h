#pragma once
// TF_CreditoR, "Lancamento de Credito a Receber": the amounts suppliers owe the company,
// open until settled or used on a payable; and its twin TF_GarantiaR, "Lancamento de
// Garantia a Receber", the amounts expected back under warranty. Both on the register
// frame; the edit page lists the supplier's latest purchases and complementary notes.
#include "sales/credits/CadastroRegistro.h"
#include "sales/credits/CreditoR.h"

class QPlainTextEdit;

// What tells the two registers apart.
struct TipoLancamentoTela {
  creditos::TipoLancamento lancamento;
  const char* formulario;   // "TF_CreditoR"
  const char* bloqueio;     // "CreditoR"
  const char* registro;     // "Credito a Receber"
  const char* titulo;       // "Lancamento de Credito a Receber"
  const char* obrigatorio;  // the setting that makes the origin mandatory
  const char* relatorio;    // "TF_RCreditoR"
  const char* tituloLista;  // "Listagem da Relação dos Creditos a Receber"
};

class TF_CreditoR : public CadastroRegistro {
  Q_OBJECT
 public:
  explicit TF_CreditoR(db::Connection& conn, QWidget* parent = nullptr);

  QComboBox *DbFornecedor, *EditDoc, *EditDocOrigem;
  QLineEdit *EditNumero, *EditNumOrigem, *EditTotal;
  QDateEdit *EditData, *EditDataVencimento;
  QPlainTextEdit* MemoIC;
  QTableWidget* ListViewItems;  // the supplier's latest purchases and notes
  QAction* CadastrodeFornecedor1;

 protected:
  TF_CreditoR(db::Connection& conn, const TipoLancamentoTela& tipo, QWidget* parent);

  creditos::DefinicaoLista definicao() const override;
  std::vector<ColunaGrade> colunasGrade() const override;
  std::string registro() const override { return tipo_.registro; }
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override {}
  std::string tabela() const override { return tipo_.lancamento.tabela; }
  std::string tipoBloqueio() const override { return tipo_.bloqueio; }
  std::string formulario() const override { return tipo_.formulario; }
  void limpaEdicao() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void abreQrys();
  bool carrega(std::int64_t controle);
  void saiDoTotal();
  const TipoLancamentoTela tipo_;
};

class TF_GarantiaR : public TF_CreditoR {
  Q_OBJECT
 public:
  explicit TF_GarantiaR(db::Connection& conn, QWidget* parent = nullptr);
};
