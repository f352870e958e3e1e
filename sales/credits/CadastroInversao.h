#pragma once
// What the two mix-up registers share on the register frame: the header of a mix-up
// (number, dates, salesperson, origin sale, total, settlement), the wrong product chosen
// among the origin sale's items, the right product's code with its lookup (F2), the
// salesperson set from the logged-in user, the lock refusals in the register's words,
// the deletion with its voucher and stock effect, and the salary-discount authorization
// after a save and from the menu. TF_Inversao adds one right product, TF_InversaoEspecial
// a list of them.
#include <functional>
#include <optional>
#include <vector>

#include "sales/credits/CadastroRegistro.h"
#include "sales/credits/Inversao.h"

class QGridLayout;
class QGroupBox;
class QVBoxLayout;

class CadastroInversao : public CadastroRegistro {
  Q_OBJECT
 public:
  QComboBox *EditDoc, *DbVendedor, *EditDocOrigem, *DBProdutoErrado;
  QLineEdit *EditNumero, *EditTotal, *EditNumOrigem, *EditCodigo;
  QDateEdit *EditData, *EditDataVencimento;
  QGroupBox *GBProdutoErrado, *GBProdutoCerto;
  QLabel* PanelProdutoCerto;
  QAction *CadastrodeVendedor1, *ImprimirVale;
  // Shows the product lookup (modal; tests act on it instead).
  static std::function<void(QDialog&)>& MostraConsulta();

 protected:
  CadastroInversao(db::Connection& conn, creditos::TipoInversao tipo, QWidget* parent);

  std::string registro() const override { return "Inversão"; }
  int colunaLivre() const override { return 6; }  // "Produto Errado"
  std::optional<creditos::Cor> corLinha(const db::Row& linha) const override;
  bool quitaAntesDaEmissao() const override { return true; }
  std::string tabela() const override;
  std::string tipoBloqueio() const override;
  std::string formulario() const override;
  void Inserir() override;
  void Alterar() override;
  void Excluir() override;
  void Visualizar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override {}
  void limpaEdicao() override;
  bool eventFilter(QObject* o, QEvent* e) override;

  // The register's own part of the edit page: emptied, and filled from the stored row.
  virtual void limpaProdutos() = 0;
  virtual void carregaProdutos(const db::Row& linha) = 0;
  // The code field: entered (an unfinished entry is dropped) and left with a product.
  virtual void entraCodigo() = 0;
  virtual void produtoEncontrado(const creditos::ProdutoInversao& p) = 0;

  // The wrong product chosen: its code (0 when none) and its quantity on the sale.
  std::int64_t errado() const;
  rtl::Decimal quantidadeVendida() const;
  // Resolves the code typed in EditCodigo (the lookup when nothing matches).
  void saiCodigo();
  // The header as the edit page holds it.
  creditos::Inversao cabecalho() const;
  // After the save's commit: the success message and the list, the voucher's warning, and
  // the authorization when chargeable.
  void concluiGravacao(bool inserindo, std::int64_t controle, const creditos::ResultadoInversao& r);
  bool vendedorFixo() const { return vendedorFixo_; }

  QGridLayout* gradeCerto_;    // the right product's group
  QVBoxLayout* layoutPagina_;  // the edit page, for what a register adds below

 private:
  void abreQrys();
  bool existe(std::int64_t controle);
  bool carrega(std::int64_t controle);
  void saiNumOrigem();
  void carregaItensVenda(const std::string& numero);
  bool consultaProduto(const QString& texto);
  void imprimeAutorizacao(const std::string& numero, bool doMenu);

  creditos::TipoInversao tipo_;
  std::vector<creditos::ItemVendaInversao> itensVenda_;
  bool vendedorFixo_ = false;
};
