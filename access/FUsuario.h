#pragma once
// TF_Usuario, the user registry ("Cadastro de Usuarios"): who may log in, with which name,
// password, fingerprint and mobile number, under which role.
#include <string>

#include "access/BiometriaEdicao.h"
#include "screens/CadastroPadrao.h"

class QCheckBox;
class QStackedLayout;

class TF_Usuario : public CadastroPadrao {
  Q_OBJECT
 public:
  // `leitor`: the workstation's reader kind ("DigitalPersona", "IDBio" or empty).
  TF_Usuario(db::Connection& conn, std::string leitor, QWidget* parent = nullptr);

  QLineEdit* EditControle;
  QComboBox* DBPapel;
  QCheckBox* CheckBoxAtivo;
  QLineEdit* EditNome;
  QLineEdit* EditSenha;
  QPushButton* ImageSim;
  QPushButton* ImageNao;
  QLineEdit* EditCelular;

  // The fingerprint values of the record on the edit page.
  acesso::BiometriaEdicao Biometria;
  bool imagemSim() const;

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
  std::string tabela() const override { return "tusuario"; }
  std::string formulario() const override { return "TF_Usuario"; }

 private:
  void limpaEdicao() override;
  bool carrega(std::int64_t controle);
  void carregaPapeis();
  bool papelCompleto(std::int64_t papel);
  // The record's role has full access and the logged-in one has not: shows `recusa`.
  bool administradorDeOutro(std::int64_t controle, const char* recusa);
  void abreBiometria();
  void mostraImagem(bool sim);
  void ativoAlterado(bool marcado);
  std::string leitor_;
  QStackedLayout* imagens_;
  std::int64_t editando_ = 0;
};
