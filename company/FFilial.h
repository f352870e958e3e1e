#pragma once
// TF_Filial, the branch registry ("Cadastro de Filiais"): the company's databases with
// their connections, the connection test, switching this workstation to a branch until
// the program is next closed, disabling every branch and rebuilding the workstation
// file's branch sections. The database passwords are kept sealed and never shown.
#include <filesystem>
#include <functional>
#include <optional>

#include "screens/CadastroPadrao.h"
#include "company/Filiais.h"

class TF_Filial : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Filial(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit *EditControle, *EditNome, *EditCpfCnpj, *EditHost, *EditHostEsp, *EditBancoDados, *EditPorta,
      *EditUsuario, *EditSenha;
  QCheckBox* CheckBoxAtivo;
  QPushButton* BotaoConexao;
  QAction *Desabilitartodasasfiliais1, *ReconstruiroarquivoVorlenini1, *Conectarsenafilialselecionada1;

  // The program's folder (Vorlen.ini, Vortemp.ini); tests point it elsewhere.
  std::filesystem::path pasta;
  // Ends this copy so that a new one starts on the branch (the main window's restart).
  std::function<void()> Reinicia;

  void BotaoConexaoClick();
  void Conectarsenafilialselecionada1Click();
  void Desabilitartodasasfiliais1Click();
  void ReconstruiroarquivoVorlenini1Click();
  void EditCpfCnpjExit();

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
  std::string tabela() const override { return "tfilial"; }
  std::string tipoBloqueio() const override { return "Filial"; }
  std::string formulario() const override { return "TF_Filial"; }
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  filiais::Filial daTela() const;
  void mostraNumero(const std::string& digitos);
  void atualizaMenu();
  std::optional<filiais::Filial> atual_;
};
