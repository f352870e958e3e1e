#pragma once
// TF_Configuracao, the configuration centre ("Central de Configuração"): the settings of
// tconfiguracao listed, filtered, viewed and altered one at a time with the editor their
// key calls for; printed and exported; and, under "Outros", the options of this
// workstation's Vorlen.ini, the release of a lock left behind and the conversion of the
// database's MyISAM tables to InnoDB.
#include <QStringList>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "screens/CadastroPadrao.h"
#include "platform/report/document.h"

class QAction;
class QPlainTextEdit;

namespace ini {
class IniFile;
}

// How a setting's value is edited.
enum class TipoDefinicao { SimNao, Texto, Impressora };
// By the key, compared exactly: the free-text keys, the three printer keys, and the
// choice between "SIM" and "NAO" for every other key.
TipoDefinicao TipoDaConfiguracao(const std::string& chave);

// Runs after a setting was saved, with its key and new value (nothing: NULL), so that the
// parts of the program that keep a copy of a setting take the new value at once (the SAT
// receipt printer and margins, TipoSistema, TipoVeiculo, the NF-e component's set-up).
// Empty until such a part installs it.
std::function<void(const std::string& chave, const std::optional<std::string>& valor)>& ConfiguracaoAlterada();

class TF_Configuracao : public CadastroPadrao {
  Q_OBJECT
 public:
  explicit TF_Configuracao(db::Connection& conn, QWidget* parent = nullptr);

  QLineEdit* EditControle;
  QLineEdit* EditModulo;
  QPlainTextEdit* MemoDescricao;
  QComboBox* ComboBoxDefinicao;
  QLineEdit* EditDefinicao;
  QPushButton* BotaoImpProcurar;
  QPushButton* BotaoImpExcluir;

  QAction* ModificararquivoVorlenini1;
  QAction *IDBio1, *DigitalPersona1, *BackupLocalSim1, *BackupLocalNao1, *CupomFiscal1, *CupomNaoFiscal1,
      *UsardaCentraldeConfiguracao1;
  QAction* ConverterTabelas1;

  // The system printer dialog: the chosen printer's name, or nothing when closed without
  // a choice. Tests replace it.
  std::function<std::optional<std::string>()> EscolheImpressora;
  // The modal preview of a prepared report.
  std::function<void(report::Document)> MostraPreview;
  // Opens the exported spreadsheet with the desktop's handler for xlsx files.
  std::function<void(const std::filesystem::path&)> AbrePlanilha;
  // Where Vorlen.ini is (the program folder).
  std::filesystem::path PastaIni;

  // The key of the setting shown on the edit page (empty when none).
  const std::string& ChaveAtual() const { return chave_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void Consulta() override;
  void Inserir() override {}
  void Alterar() override;
  void Excluir() override {}
  void Visualizar() override;
  void Salvar() override;
  void Cancelar() override;
  void Imprimir() override;
  void Exportar() override;
  std::string tabela() const override { return "tconfiguracao"; }
  std::string formulario() const override { return "TF_Configuracao"; }
  std::string tipoBloqueio() const override { return "Configuracao"; }

 private:
  struct Linha {
    std::int64_t controle = 0;
    std::string chave;
    bool ativo = true;
  };
  const Linha* linhaAtual() const;
  void atualizaAlterar();
  bool preencheEdicao();
  void limpaEdicao() override;
  void habilitaEditores(bool habilitado);
  void efetuaDesbloqueio();
  void gravaIni(const std::function<void(ini::IniFile&)>& acao);
  void gravaImpressoraIni(const std::string& chave);
  void converteTabelas();

  std::vector<Linha> linhas_;
  std::string chave_;
  std::int64_t editando_ = 0;
  bool mostrado_ = false;
};
