#pragma once
// TFormObtemCampo "Entre com a Informação": the field prompt through which the payment
// manager asks the operator one value, with its size limits, capture mask ("*" or "@" a
// typed character, anything else a literal) and type. Money and decimal fields fill from
// the right ("1", "2", "3", "4" show R$ 0,01 ... R$ 12,34) and read back with a point
// ("12.34"); masked fields read back without the literals.
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vendas {

enum class TTipoCampo { tcoString, tcoNumeric, tcoCurrency, tcoAlfa, tcoAlfaNum, tcoDecimal };

// The text stripped of the mask's literals, and the mask applied to typed characters.
std::string RemoveMascara(const std::string& texto, const std::string& mascara);
std::string AplicaMascara(const std::string& texto, const std::string& mascara);

class TFormObtemCampo : public QDialog {
 public:
  explicit TFormObtemCampo(QWidget* parent = nullptr);

  void SetTitulo(const std::string& t);
  std::string Resposta() const;
  void SetResposta(const std::string& r);
  void SetMascara(const std::string& m);
  void SetOcultar(bool o);
  int TamanhoMinimo = 0, TamanhoMaximo = 0;
  TTipoCampo TipoCampo = TTipoCampo::tcoString;
  QPushButton* btVoltar() const { return btVoltar_; }
  QLineEdit* edResposta() const { return edit_; }

  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void aoMudar();
  bool monetario() const { return TipoCampo == TTipoCampo::tcoCurrency || TipoCampo == TTipoCampo::tcoDecimal; }

  std::string mascara_;
  QLabel* titulo_;
  QLineEdit* edit_;
  QPushButton* btVoltar_;
  QPushButton* btOk_;
  bool mudando_ = false;
};

}  // namespace vendas
