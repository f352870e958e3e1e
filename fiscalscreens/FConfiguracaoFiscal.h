#pragma once
// TF_ConfiguracaoFiscal, "Configurações fiscais": the NFS-e row of tnfse listed, and on
// the edit page that row with the single rows of tnfe, tcontador, tnfce and tmdfe,
// altered or viewed on the registry template (no insert, delete, print or export). The
// alteration takes the role's "Botao Alterar"; the save writes the five rows in one
// transaction (ConfiguracaoFiscal.h).
#include <map>
#include <optional>
#include <string>

#include "fiscalscreens/ConfiguracaoFiscal.h"
#include "screens/CadastroPadrao.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;

class TF_ConfiguracaoFiscal : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_ConfiguracaoFiscal(db::Connection& conn, QWidget* parent = nullptr);

  QGroupBox *GBNFSe, *GBNFe, *GBNFCe, *GBMDFe;
  QLabel* ImageLogo;
  QSpinBox* EditConsultaLoteAposEnvioTempo;
  // The edit page's controls by object name ("EditCNAEServico", "cbSSLLib", ...).
  QLineEdit* edit(const char* nome) const;
  QComboBox* combo(const char* nome) const;

  // The logo chosen ("Procurar") or pasted ("Colar") as JPEG bytes; refused above 64,000.
  bool ColocaLogotipo(const QImage& imagem);
  void ExcluiLogotipo();
  void ProcuraLogotipo();
  void ColaLogotipo();
  const std::optional<std::string>& Logotipo() const { return logotipo_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override {}
  void Alterar() override;
  void Excluir() override {}
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override {}
  void Exportar() override {}
  std::string tabela() const override { return "tnfse"; }
  std::string tipoBloqueio() const override { return "NFS-e"; }
  std::string formulario() const override { return "TF_ConfiguracaoFiscal"; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;

 private:
  struct Campo {
    std::string tabela, coluna;
    QWidget* w;
    enum Tipo { Texto, Lista, Enumeracao, Posicao } tipo;
  };
  QLineEdit* novoEdit(QWidget* pai, const char* nome, int max, const char* filtro = nullptr, bool maiusculo = false);
  QComboBox* novoCombo(QWidget* pai, const char* nome, const std::vector<std::string>& itens);
  void liga(const std::string& tabela, const std::string& coluna, QWidget* w, Campo::Tipo t);
  configfiscal::Valores& valoresDe(configfiscal::Configuracao& k, const std::string& tabela) const;
  bool carrega(std::int64_t controle);
  configfiscal::Configuracao doFormulario() const;
  void aplicaPreset(bool nfse, const QString& lib);
  void saiDoEmail(QLineEdit* e);
  void saiDoCpfCnpj();
  void mostraLogotipo();

  std::vector<Campo> campos_;
  std::map<std::string, QWidget*> porNome_;
  configfiscal::Configuracao lida_;
  std::optional<std::string> logotipo_;
  bool podeAlterar_ = false;
};
