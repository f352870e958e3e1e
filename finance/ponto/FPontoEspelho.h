#pragma once
// TF_PontoEspelho ("Espelho de Ponto"): opening it closes the days up to yesterday and
// builds last month's mirror of each employee; the mirrors are listed, shown, edited and
// sent for electronic signature ("Assinatura Eletronica"), and showing the screen checks
// the waiting requests.
#include <functional>

#include "finance/ponto/PeriodoPonto.h"
#include "finance/ponto/TelasPonto.h"
#include "screens/CadastroPadrao.h"

class TF_PontoEspelho : public CadastroPadrao {
  Q_OBJECT
 public:
  TF_PontoEspelho(db::Connection& conn, ponto::ContextoPonto contexto, QWidget* parent = nullptr);
  ponto::PeriodoPonto Periodo;
  QPushButton* BotaoEspelho;
  QComboBox* DbFuncionario;
  QDateEdit *EditData, *EditDataSolicitacao, *EditDataAssinatura;
  QLineEdit *EditMesAno, *EditId, *EditDocumentKey;
  bool CosultarRetornoSolicitaesAuto = false;

  void BotaoEspelhoClick();
  void MenuCosultarRetornoSolicitaesClick();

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
  std::string tabela() const override { return "tpontoespelho"; }
  std::string tipoBloqueio() const override { return "PontoEspelho"; }
  std::string formulario() const override { return "TF_PontoEspelho"; }
  void limpaEdicao() override;
  void trataBotoesProprios() override;
  void showEvent(QShowEvent* e) override;

 private:
  bool carrega(std::int64_t controle);
  // On the first showing (by the screen's clock, `hoje`): the days closed up to
  // yesterday, then last month's mirrors.
  void Abertura();
  // Runs a signature handler after its access check and confirmation, under the wait
  // screen, off the user-interface thread on a connection of its own; its failure is shown.
  void Assinatura(const char* funcao, const std::string& pergunta, const std::string& espera,
                  const std::function<ponto::Resposta(db::Connection&, ponto::ContextoAssinatura&, std::int64_t)>& acao);
  ponto::ContextoPonto contexto_;
  bool mostrado_ = false;
};
