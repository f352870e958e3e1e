#pragma once
// TF_PontoFechamentoJornada ("Fechamento de Jornada"): the closed days listed and
// filtered, inserted, altered, viewed and deleted, printed and exported; the closing
// pass on opening and for today; certificates; whole listings reclassified; and the bulk
// corrections, each shown as a preview before it is confirmed. Every change asks its
// reason and is logged.
#include "finance/ponto/Correcoes.h"
#include "finance/ponto/PeriodoPonto.h"
#include "screens/CadastroPadrao.h"

class TF_PontoFechamentoJornada : public CadastroPadrao {
  Q_OBJECT
 public:
  TF_PontoFechamentoJornada(db::Connection& conn, QWidget* parent = nullptr);
  ponto::PeriodoPonto Periodo;
  QComboBox* ComboBoxDia;
  QComboBox *DbFuncionario, *DbClassificacao, *DbHorario;
  QDateEdit* EditData;
  QLineEdit *EditDiaSemana, *EditInicio, *EditFim, *EditEsperada, *EditRealizada;
  QLineEdit* EditEntrada[5];
  QLineEdit* EditSaida[5];
  QMenu* CorrigirMarcacoes;
  std::function<rtl::DateTime()> agora = [] { return rtl::DateTime::now(); };

  void RealizaFechamento(const rtl::Date& ultimoDia);
  std::vector<std::int64_t> Listados() const;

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
  std::string tabela() const override { return "tpontofechamentojornada"; }
  std::string tipoBloqueio() const override { return "PontoFechamentoJornada"; }
  std::string formulario() const override { return "TF_PontoFechamentoJornada"; }
  void limpaEdicao() override;
  // The first showing closes the days up to yesterday (by the screen's clock, `hoje`).
  void showEvent(QShowEvent* e) override;

 private:
  bool carrega(std::int64_t controle);
  void carregaListas();
  void TrataJornadaHorario();
  void Recalcula();
  ponto::Dia DiaDaPagina() const;
  std::optional<ponto::Autoria> Motivo(const std::string& titulo);
  bool LinhaAtualLivre();
  void Reclassificar(const char* funcao, std::int64_t chave, const std::string& pergunta, const std::string& acao);
  void Corrige(const std::string& pergunta, const std::function<ponto::Correcao(const std::vector<std::int64_t>&)>& previa);
  std::string sqlLista(db::Params& p) const;
  std::string configuracaoData_;
  bool mostrado_ = false;
};
