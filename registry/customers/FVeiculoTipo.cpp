/*
 * Builds two small dialogs in code: one turns a button click into a type code and closes as
 * accepted, the other shows the fields of a FIPE price answer as labelled rows. Local lambdas
 * create each button or label and store its pointer in the member passed by reference.
 */
#include "registry/customers/FVeiculoTipo.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

TF_VeiculoTipo::TF_VeiculoTipo(QWidget* parent) : QDialog(parent) {
  setObjectName("F_VeiculoTipo");
  setWindowTitle("Selecione o tipo de veiculo");
  auto* l = new QHBoxLayout(this);
  const auto opcao = [&](QPushButton*& b, const char* nome, const char* texto, const char* tipo) {
    b = new QPushButton(texto, this);
    b->setObjectName(nome);
    l->addWidget(b);
    // tipo is captured by value and points to a string literal, so it is still valid when the
    // click comes; Escolhido is set before accept() so that it is ready once the dialog returns.
    connect(b, &QPushButton::clicked, this, [this, tipo] {
      Escolhido = tipo;
      accept();
    });
  };
  opcao(Carro, "Carro", "Carro", "1");
  opcao(Moto, "Moto", "Moto", "2");
  opcao(Caminhao, "Caminhao", "Caminhão", "3");
}

TF_FipeConsulta::TF_FipeConsulta(const clientes::ValorFipe& v, QWidget* parent) : QDialog(parent) {
  setObjectName("F_FipeConsulta");
  setWindowTitle("Consulta Fipe");
  auto* f = new QFormLayout(this);
  const auto rotulo = [&](QLabel*& l, const char* nome, const char* titulo, const std::string& texto) {
    l = new QLabel(QString::fromStdString(texto), this);
    l->setObjectName(nome);
    l->setStyleSheet("font-weight: bold");
    f->addRow(titulo, l);
  };
  rotulo(LabelMesReferencia, "LabelMesReferencia", "Mês de referência:", v.MesReferencia);
  rotulo(LabelCodigoFipe, "LabelCodigoFipe", "Código Fipe:", v.CodigoFipe);
  rotulo(LabelMarca, "LabelMarca", "Marca:", v.Marca);
  rotulo(LabelModelo, "LabelModelo", "Modelo:", v.Modelo);
  // Year and fuel share one row, for example "2015 Gasolina".
  rotulo(LabelAnoModelo, "LabelAnoModelo", "Ano Modelo:", v.AnoModelo + " " + v.Combustivel);
  rotulo(LabelAutenticacao, "LabelAutenticacao", "Autenticação:", v.Autenticacao);
  rotulo(LabelDataConsulta, "LabelDataConsulta", "Data da consulta:", v.DataConsulta);
  rotulo(LabelPrecoMedio, "LabelPrecoMedio", "Preço médio:", v.Valor);
}
